# Fails when a source of the core (engine/, view/ outside view/qt/) includes
# a Qt header.
file(GLOB core_files ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/view/*.h ${ROOT}/view/*.cpp)
set(offenders "")
foreach(f ${core_files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q|qt)")
  if(lines)
    list(APPEND offenders "${f}: ${lines}")
  endif()
endforeach()
if(offenders)
  message(FATAL_ERROR "Qt headers in the core:\n${offenders}")
endif()
message(STATUS "the core includes no Qt header")
