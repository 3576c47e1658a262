// The PLC bit point dialog: a bit of a PLC block read as an alarm input
// ("Digital Input", point type 144), a coil that callers switch with DTMF
// codes ("Coil Output", 144 with KindFlag 1), or the block's communications
// watch ("CommWatch", 224). What the point may become depends on its block:
// a block accessed as a bit array has no coil outputs, and a block has at
// most one comm-watch point.
#pragma once
#include "vesk/editors/PointForm.h"

class TPointFormCoil : public TPointForm {
 public:
  explicit TPointFormCoil(QWidget* owner);

  // The point may be its block's comm-watch point: the block has none, or
  // it is this point (set by the opener).
  bool CommWatchAllowed = true;

  // ---- handlers ----
  void FormShow(vcl::TObject* Sender);
  void OkBtnClick(vcl::TObject* Sender);
  void type_boxChange(vcl::TObject* Sender);
  void m_scale_sExit(vcl::TObject* Sender);
  void commwatch_editExit(vcl::TObject* Sender);
  // CommWatch 816, Coil Output 815, else 814 (by the function shown).
  int HelpTopic() const override;

  // ---- controls beside the common ones ----
  vcl::TLabel* type_label;
  vcl::TComboBox* type_box;  // "Function:"
  vcl::TGroupBox* calibration_box;  // "Communications Watch"
  TCommWatchControls CommWatch;

 private:
  // Every control from the edit copy, also after a function change.
  void ShowPoint();
};
