# Fails when a file of the calculation layer includes an interface header: the core library must
# build without the interface, and a header-only include would slip past the link line.
#   cmake -DKELVARIS_CORE_DIR=<src/core> -P check_core_layer.cmake
file(GLOB_RECURSE files "${KELVARIS_CORE_DIR}/*.h" "${KELVARIS_CORE_DIR}/*.cpp")
set(offenders "")
foreach(f IN LISTS files)
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](\\.\\./)*gui/")
  foreach(line IN LISTS lines)
    list(APPEND offenders "${f}: ${line}")
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "The calculation layer includes interface headers:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} files of the calculation layer include no interface header")
