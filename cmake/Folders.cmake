# add_parts(<folder>...): adds each named folder below the current source
# folder. A folder that has no CMakeLists.txt yet (a part still to come) is
# not built, and the configure output says so.
function(add_parts)
  file(RELATIVE_PATH here ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(part IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${part}/CMakeLists.txt)
      add_subdirectory(${part})
    else()
      message(STATUS "Not built: ${here}/${part} (no CMakeLists.txt there yet)")
    endif()
  endforeach()
endfunction()
