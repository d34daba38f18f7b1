# SPDX-License-Identifier: GPL-3.0-or-later
# Runs lupdate as update_translations does, on a copy of the .ts file, and fails
# while the copy has a message without a finished translation, or one whose
# source text is gone from the code.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
get_filename_component(name ${TS_FILE} NAME)
set(copy ${WORK_DIR}/${name})
file(COPY_FILE ${TS_FILE} ${copy})
execute_process(
  COMMAND ${LUPDATE} -locations none -source-language hu_HU
          -I ${INCLUDE_DIR} @${SOURCES_FILE} -ts ${copy}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lupdate failed:\n${output}")
endif()
file(READ ${copy} ts)
string(REGEX MATCHALL "<message[^>]*>[^<]*<source>[^<]*</source>[^<]*<translation type=\"(unfinished|vanished|obsolete)\""
       open "${ts}")
if(open)
  string(REPLACE ";" "\n" open "${open}")
  message(FATAL_ERROR "Texts without an English translation, or gone from the code, in ${name} "
          "(cmake --build BUILD --target update_translations, then translate them):\n${open}")
endif()
message(STATUS "${output}")
