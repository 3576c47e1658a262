// The input device selector with the sensor library, which the program
// entry creates for the whole run. The selector itself is still to come;
// until then it is an empty dialog that nothing opens.
#pragma once
#include "platform/vcl/Vcl.h"

namespace rb7 {

class TSensorForm : public vcl::TForm {
 public:
  explicit TSensorForm(QWidget* owner);
  ~TSensorForm() override;
};

// The one input device selector (nullptr before the program entry made it).
extern TSensorForm* SensorForm;

}  // namespace rb7
