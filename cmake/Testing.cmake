# add_area_test(<name> LABELS <l...> SOURCES <s...> [LIBS <t...>] [QT] [TIMEOUT <s>])
# One GoogleTest executable per area; QT gives it a main that starts a
# QApplication on the offscreen platform.
function(add_area_test name)
  cmake_parse_arguments(T "QT" "TIMEOUT" "LABELS;SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_QT)
    target_link_libraries(${name} PRIVATE test_main_qt)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock ${T_LIBS} Threads::Threads)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 240)
  endif()
  # tests_labelled_<label> builds every test executable of a label (the
  # sanitizer runs build only the labels they run).
  foreach(label ${T_LABELS})
    if(NOT TARGET tests_labelled_${label})
      add_custom_target(tests_labelled_${label})
    endif()
    add_dependencies(tests_labelled_${label} ${name})
  endforeach()
  include(GoogleTest)
  # Several labels reach the discovered tests as one list value: the
  # separators pass through the discovery's three rounds of list expansion
  # only with this many escapes.
  string(REPLACE ";" [=[\\\\\\\\;]=] labels "${T_LABELS}")
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${labels}" TIMEOUT ${T_TIMEOUT}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# add_bench_peer(<folder>): adds tests/bench/<folder> once, whichever test
# area asks for it first.
function(add_bench_peer folder)
  get_property(done GLOBAL PROPERTY BENCH_PEER_${folder})
  if(NOT done)
    set_property(GLOBAL PROPERTY BENCH_PEER_${folder} TRUE)
    add_subdirectory(${CMAKE_SOURCE_DIR}/tests/bench/${folder} ${CMAKE_BINARY_DIR}/tests/bench/${folder})
  endif()
endfunction()
