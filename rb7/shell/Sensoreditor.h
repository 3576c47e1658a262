// The input device selector with the sensor library, which the program
// entry creates for the whole run. The Inputs view loads its edit copy from
// a library sensor or from an input, shows it modally and, after OK, reads
// the edit copy and the raw alarm levels. Its pages are still to come.
#pragma once
#include "platform/vcl/Vcl.h"
#include "rb7/database/SensorObject.h"

namespace rb7 {

class TSensorForm : public vcl::TForm {
 public:
  explicit TSensorForm(QWidget* owner);
  ~TSensorForm() override;

  // Loads the edit copy for input index (0-9) from library sensor n; the
  // raw alarm levels keep their values from the previous use.
  void LoadFromSensor(int index, int n);
  // Loads the edit copy and the raw alarm levels from the input's point.
  void LoadFromInput(int index);

  // The definition chosen or being built, and the input's raw alarm
  // levels (0-4095); read by the caller after an OK result only.
  SensorObject EditSensor;
  int CurrentCategory = -1;
  int InputIndex = 0;
  int LowSetpoint = 0;
  int HighSetpoint = 4095;
};

// The one input device selector (nullptr before the program entry made it).
extern TSensorForm* SensorForm;

}  // namespace rb7
