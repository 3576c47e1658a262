#include "rb7/shell/Sensoreditor.h"

namespace rb7 {

TSensorForm* SensorForm = nullptr;

TSensorForm::TSensorForm(QWidget* owner) : TForm(owner, "SensorForm") {
  SetCaption("Input Device Selector");
  SensorForm = this;
}

TSensorForm::~TSensorForm() {
  if (SensorForm == this) SensorForm = nullptr;
}

}  // namespace rb7
