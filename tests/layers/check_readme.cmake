# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DREADME=FILE -DTABLE=FILE -P check_readme.cmake: the README's layer
# table (its "| folder | library |" line and the table rows that follow it)
# must equal TABLE, which tests/layers/CMakeLists.txt writes from layers.cmake.
cmake_minimum_required(VERSION 3.25)
file(READ ${README} readme)
file(READ ${TABLE} expected)
string(FIND "${readme}" "| folder | library |" start)
set(table "")
if(NOT start EQUAL -1)
  string(SUBSTRING "${readme}" ${start} -1 rest)
  string(REGEX MATCH "^(\\|[^\n]*\n)+" table "${rest}")
endif()
if(NOT table STREQUAL expected)
  message("The README's layer table is not the one layers.cmake gives.  It should read:\n\n${expected}")
  message(FATAL_ERROR "README.md: layer table out of date")
endif()
