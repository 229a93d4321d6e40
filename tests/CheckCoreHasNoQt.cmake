# Fails when a source of the core - text/, engine/, sim/, cli/ and locale/, subfolders
# included - includes a Qt header, by its class name
# (<QString>), its module (<QtCore/qstring.h>) or its file name (<qstring.h>).
set(core_folders text engine sim cli locale)
set(core_files "")
foreach(folder ${core_folders})
  if(NOT IS_DIRECTORY ${ROOT}/${folder})
    message(FATAL_ERROR "the core folder ${folder}/ is missing: this check would pass unread")
  endif()
  file(GLOB_RECURSE found ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.cpp
       ${ROOT}/${folder}/*.cc)
  list(APPEND core_files ${found})
endforeach()

set(offenders "")
set(scanned 0)
foreach(f ${core_files})
  file(RELATIVE_PATH name ${ROOT} ${f})
  math(EXPR scanned "${scanned} + 1")
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q|q[a-z0-9_]*\\.h)")
  if(lines)
    list(APPEND offenders "${name}: ${lines}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n" offenders)
  message(FATAL_ERROR "Qt headers in the core:\n${offenders}")
endif()
message(STATUS "the core includes no Qt header (${scanned} files read)")
