# Names every test that a shard skipped in the last CTest run, with its reason (run by CTest
# after the tests; see CTestCustom.cmake.in).
#   cmake -DKELVARIS_SKIP_DIR=<folder of the lists> -P print_skipped_tests.cmake
file(GLOB lists "${KELVARIS_SKIP_DIR}/*.txt")
foreach(list IN LISTS lists)
  get_filename_component(shard "${list}" NAME_WE)
  file(READ "${list}" text)
  string(STRIP "${text}" text)
  string(REPLACE "\n" "\n  " text "${text}")
  message("Skipped in ${shard} (its other tests passed):\n  ${text}")
endforeach()
