#include "rb7/shell/Sensoreditor.h"

namespace rb7 {

TSensorForm* SensorForm = nullptr;

TSensorForm::TSensorForm(QWidget* owner) : TForm(owner, "SensorForm") {
  SetCaption("Input Device Selector");
  SensorForm = this;
}

void TSensorForm::LoadFromSensor(int index, int n) {
  InputIndex = index;
  if (const SensorObject* s = SensorAt(n)) EditSensor.CopyFrom(*s);
}

void TSensorForm::LoadFromInput(int index) { InputIndex = index; }

TSensorForm::~TSensorForm() {
  if (SensorForm == this) SensorForm = nullptr;
}

}  // namespace rb7
