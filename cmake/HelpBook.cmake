# add_help_book(<program target> <folder name>): copies the pages (*.html)
# of the help book in the current source folder into <folder name> beside
# the program, where the program finds them without any setting. The copy
# is made again whenever a page changes; a page removed here goes there too.
function(add_help_book program folder)
  file(GLOB pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.html)
  set(book $<TARGET_FILE_DIR:${program}>/${folder})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${folder}.copied)
  set(copy)
  if(pages)
    set(copy COMMAND ${CMAKE_COMMAND} -E copy ${pages} ${book})
  endif()
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${book}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${book}
    ${copy}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${pages}
    COMMENT "Copying the help book ${folder} beside ${program}"
    VERBATIM)
  add_custom_target(${program}_help_book ALL DEPENDS ${stamp})
  add_dependencies(${program} ${program}_help_book)
endfunction()
