# SANITIZE=<list> builds the whole tree with the given sanitizers, e.g.
#   -DSANITIZE="address;undefined;float-cast-overflow;float-divide-by-zero"
#   -DSANITIZE=thread
# Every report stops the program (no recovery), so a test that triggers one
# fails. `make check-sanitizers` uses a build folder of its own for each.
#
# FUZZ=ON (clang only) adds libFuzzer's coverage to every object so that the
# fuzz targets of tests/fuzz link libFuzzer; `make fuzz` uses it.
set(SANITIZE "" CACHE STRING "Sanitizers to build with (list), empty for none")
option(FUZZ "Build the fuzz targets with libFuzzer (needs clang++)" OFF)
if(SANITIZE)
  list(JOIN SANITIZE "," sanitize_flags)
  add_compile_options(-fsanitize=${sanitize_flags} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${sanitize_flags})
  # The test lists are read when ctest runs, under the sanitizer options of
  # the run, rather than while building.
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()
if(FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "FUZZ=ON needs clang++ (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()
