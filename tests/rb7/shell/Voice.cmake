# The voice message files, the Rb6 messages and the voice editor dialogs.
add_area_test(rb7_voice_tests QT LABELS rb7-shell
  SOURCES
  VoiceMessageFileTest.cpp
  Rb6MessagesTest.cpp
  LIBS rb7_voice)
add_area_test(rb7_voice_editor_tests QT LABELS rb7-shell
  SOURCES
  VoiceEditorTest.cpp
  MessageConverterTest.cpp
  LIBS rb7_voice_forms platform_vcl_testing)
