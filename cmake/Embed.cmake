# Builds a file into a program as a byte array:
#   embed_file(<variable> <file> <symbol>)
# writes <symbol>.cpp in the current build folder, defining
#   extern const uint8_t <symbol>[];  extern const size_t <symbol>Size;
# and sets <variable> to its path (add it to a target's sources). Editing
# the file reconfigures.
function(embed_file variable file symbol)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  get_filename_component(name ${file} NAME)
  file(WRITE ${out}.in
    "// Generated from ${name}.\n#include <cstddef>\n#include <cstdint>\n"
    "extern const uint8_t ${symbol}[] = {${bytes}};\n"
    "extern const size_t ${symbol}Size = ${size};\n")
  configure_file(${out}.in ${out} COPYONLY)
  set(${variable} ${out} PARENT_SCOPE)
endfunction()
