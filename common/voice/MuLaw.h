// The unit's sound is one mu-law byte per sample. The editors encode with a
// continuous logarithmic curve (mu = 255) quantised to 127 steps a sign,
// which is not the segmented coder of G.711, and decode with the G.711
// mu-law expansion.
#pragma once
#include <cstdint>

namespace voice {

// One signed 16-bit sample to its byte: positive samples give 0x81 (loudest)
// to 0xFF, negative ones 0x01 to 0x7F, silence 0x7F; 0x00 and 0x80 never.
uint8_t EncodeMuLaw(int16_t sample);
// The G.711 mu-law expansion (0x00 gives -32124, 0x80 32124, 0x7F and 0xFF 0).
int16_t DecodeMuLaw(uint8_t byte);
// The same curve for a 12-bit unsigned sample (0-4095, 2048 silence);
// samples outside that range are taken as its nearest end.
uint8_t EncodeMuLaw12(int sample);

}  // namespace voice
