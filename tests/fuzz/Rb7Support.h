// The Rb7 database as its fuzz targets use it: created once on the target's
// temporary folders, with a main window and prompts that keep nothing of
// what they are told (thousands of inputs a second). Defines the targets'
// LLVMFuzzerInitialize.
#pragma once

namespace rb7_fuzz {

// Forgets the messages of the last input.
void ForgetMessages();

}  // namespace rb7_fuzz
