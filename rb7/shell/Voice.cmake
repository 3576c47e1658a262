# The voice message files without widgets: the editor's image and entries,
# the Rb6 message files and names. One source file per line.
add_library(rb7_voice STATIC
  VoiceMessageFile.cpp
  Rb6Messages.cpp
)
target_include_directories(rb7_voice PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(rb7_voice PUBLIC common_voice platform_core Qt6::Core)

# The voice editor dialog and the Rb6 message converter.
add_library(rb7_voice_forms STATIC
  Voiceeditor.cpp
  Messageconverter.cpp
)
target_include_directories(rb7_voice_forms PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(rb7_voice_forms PUBLIC rb7_voice rb7_database platform_audio platform_vcl Qt6::Widgets)
