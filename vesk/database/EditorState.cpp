#include "vesk/database/EditorState.h"

namespace {
EditorState standaloneState;
}  // namespace

EditorState& StandaloneEditorState() { return standaloneState; }

// The address of a namespace-scope object is a constant, so MainForm is set
// before any dynamic initialisation runs.
EditorState* MainForm = &standaloneState;

std::string EditorState::WirelessCarrierCode(int preset) {
  switch (preset) {
    case 1: return "0";
    case 6: return "1";
    case 2: return "3";
    case 5: return "4";
    default: return "2";
  }
}
