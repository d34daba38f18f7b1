# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DSOURCE_DIR=DIR -DBINARY_DIR=DIR -P check_include_paths.cmake: every
# include of the sources names a header by its folder from the top
# ("synth/core/signals.h"), so that only the include folders, which the layer
# table makes, can find it.  Two ways round them are refused: a path with a
# ".." in it ("../synth/core/signals.h", or "sound/../synth/core/signals.h"
# through the link in an include folder), and a quoted path found beside the
# including file ("core/signals.h" in synth/), which the compiler tries
# before any include folder.
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.cc)
set(faults 0)
set(count 0)
foreach(source IN LISTS sources)
  # Build folders (in the checkout or anywhere else) and hidden ones hold no
  # sources of the project.
  if(source MATCHES "^(build[^/]*|\\.[^/]*)/" OR "${SOURCE_DIR}/${source}" MATCHES "^${BINARY_DIR}/")
    continue()
  endif()
  math(EXPR count "${count} + 1")
  get_filename_component(dir ${SOURCE_DIR}/${source} DIRECTORY)
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
      message("FAULT: ${source}: an include that names no header literally: ${line}")
      math(EXPR faults "${faults} + 1")
      continue()
    endif()
    set(quote "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
    if(path MATCHES "(^|/)\\.\\.(/|$)")
      message("FAULT: ${source}: \"..\" in an include: ${line}")
      math(EXPR faults "${faults} + 1")
    elseif(quote STREQUAL "\"" AND EXISTS ${dir}/${path})
      message("FAULT: ${source}: found beside the file, not through the include folders: ${line}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "no sources found in ${SOURCE_DIR}")
endif()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) that go round the layer table, in ${count} sources")
endif()
message(STATUS "${count} sources, every include by its folder from the top")
