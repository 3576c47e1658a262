// The wireless dialog ("Wireless Phone Configuration"): the status of the
// unit's cellular modules, one module at a time, and for a W2 module a new
// MIN and MDN written to it, with the module followed while it applies
// them. The exchanges are operations 11 (status, when the dialog is shown),
// 9 (the next module's status) and 10 (the write) of the transfer engine,
// run while the dialog stays open; the engine's cellular states switch the
// controls through PgmWirelessDialog.
#pragma once
#include <cstdint>
#include <string>

#include "platform/vcl/LazyForm.h"
#include "platform/vcl/Vcl.h"
#include "vesk/unitcomm/engine/PgmEngine.h"

class TWirelessForm : public vcl::TForm, public PgmWirelessDialog {
 public:
  explicit TWirelessForm(QWidget* owner);
  ~TWirelessForm() override;

  void FormShow(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  bool FormHelp(uint16_t Command, int Data, bool& CallHelp);
  void NextBtnClick(vcl::TObject* Sender);
  void WriteBtnClick(vcl::TObject* Sender);
  void MinEditChange(vcl::TObject* Sender);
  void MdnEditChange(vcl::TObject* Sender);
  void MinEditKeyPress(vcl::TObject* Sender, char& Key);
  void MdnEditKeyPress(vcl::TObject* Sender, char& Key);
  void ExitBtnClick(vcl::TObject* Sender);
  void HelpBtnClick(vcl::TObject* Sender);

  // A MIN or MDN is complete with exactly 10 digits.
  static bool NumberComplete(const std::string& digits);

  // ---- what the engine's cellular states switch ----
  void SetWriteEnabled(bool on) override;
  void SetWriteCaption(const std::string& caption) override;
  void SetMinMdnEnabled(bool on) override;
  void SetWriteProgressVisible(bool on) override;
  void SetWriteProgressPosition(int position) override;
  int WriteProgressPosition() const override;
  void SetModuleName(const std::string& text) override;
  void SetModuleStatus(const std::string& text) override;
  void SetNextCaption(const std::string& caption) override;
  void SetMinMdnVisible(bool on) override;
  void TakeMinMdn(const std::string& min, const std::string& mdn) override;
  std::string MinText() const override;
  std::string MdnText() const override;

  vcl::TLabel* ModuleName;
  vcl::TRichEdit* ModuleStatus;
  vcl::TButton* NextBtn;
  vcl::TLabel *MinLabel, *MdnLabel;
  vcl::TMaskEdit *MinEdit, *MdnEdit;
  vcl::TButton* WriteBtn;
  vcl::TCGauge* WriteProgress;
  vcl::TButton *HelpBtn, *ExitBtn;

  // While set, a complete MIN typed is copied into the MDN.
  uint8_t MdnFollowsMin = 1;

 private:
  // The MIN and MDN can be written: both are complete, and the main window
  // has the unit on a COM port (not on the modem or the Internet).
  bool WritePossible() const;
};

// The one wireless dialog, created by the main window (when first used).
extern vcl::LazyForm<TWirelessForm> WirelessForm;
