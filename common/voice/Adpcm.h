// The OKI (Dialogic) 4-bit ADPCM decoder of the older products' message
// files: 49 step sizes, 12-bit samples 1..4095 with 2048 as silence.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace voice {

class OkiAdpcmDecoder {
 public:
  // A new message: the step index starts again at 0; the predictor carries
  // over from the previous message (it is 0 only for the first).
  void StartMessage() { stepIndex_ = 0; }
  // One 4-bit code to one 12-bit sample.
  int Decode(uint8_t code);
  int Predictor() const { return predictor_; }
  int StepIndex() const { return stepIndex_; }

 private:
  int predictor_ = 0;  // -2047..2047
  int stepIndex_ = 0;  // 0..48
};

// Decodes n bytes, two samples a byte, appending to out; highNibbleFirst
// chooses the order of the two codes in a byte.
void DecodeAdpcm(OkiAdpcmDecoder& decoder, const uint8_t* bytes, size_t n, bool highNibbleFirst,
                 std::vector<int32_t>& out);

}  // namespace voice
