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
  # NO_PRETTY_VALUES: a test's name is the one its suite gives each case;
  # otherwise the printed parameter (a struct's raw bytes, its pointers
  # among them) becomes part of the name, which then differs from build to
  # build and from one listing to the next.
  gtest_discover_tests(${name} NO_PRETTY_VALUES
    PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TEST_LIST ${name}_TESTS
    DISCOVERY_TIMEOUT 60)
  # The labels reach the discovered tests through a file of their own that
  # ctest reads after the discovered list, not through the discovery's
  # properties: a list value there is taken apart one way when the tests are
  # listed after the build and another way when they are listed as ctest
  # starts (the sanitizer builds), where every test got one joined label.
  set(label_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${label_file}
    "if(NOT \"\${${name}_TESTS}\" STREQUAL \"\")\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS [==[${T_LABELS}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_file})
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
