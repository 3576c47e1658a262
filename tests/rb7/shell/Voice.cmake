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
# A file made in the editor through the transfer engine and the simulated unit.
add_bench_peer(rb7_unit)
add_area_test(rb7_voice_transfer_tests QT LABELS rb7-shell
  SOURCES
  VoiceTransferTest.cpp
  ../unitcomm/EngineFixture.cpp
  LIBS rb7_voice rb7_unitcomm bench_rb7_unit)
