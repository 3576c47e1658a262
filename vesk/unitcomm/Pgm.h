// The transfer engine's form: the window that shows the engine
// (vesk/unitcomm/engine/PgmEngine.h) while it runs. It shows the progress
// and, for the event-log read, the decoded lines with their buttons; the
// main window shows it modally while a transfer runs and the form ends that
// display itself when the machine has disarmed. The form's controls are the
// engine's, bound to its widgets; its 5 ms timer drives the engine's tick,
// and a reply that has been handed over runs the engine at once.
#pragma once
#include "platform/vcl/Vcl.h"
#include "vesk/unitcomm/ControlBinding.h"
#include "vesk/unitcomm/engine/PgmEngine.h"

class TPgmForm : public vcl::TForm, public PgmEngine {
 public:
  explicit TPgmForm(QWidget* owner = nullptr);
  ~TPgmForm() override;

  // The form's widgets behind the engine's controls.
  vcl::TPanel* Panel1;
  vcl::TLabel *ActivityLabel, *StatusLabel, *ProgressLabel;
  vcl::TCGauge* ProgressGauge;
  vcl::TComboBox* EventSelectCombo;
  vcl::TButton *StartButton, *SaveButton, *CloseButton;
  vcl::TRichEdit* EventLogEdit;
  vcl::TTimer* SliceTimer;

 protected:
  void showEvent(QShowEvent* e) override;
  void OperationEnded() override;
  void EndModalDisplay() override;
  void SetFormHeight(int height) override;
  void WakeUi(bool replyArrived) override;

 private:
  bool logFontShown_ = false;
  void BindControls();
  // The errors-only summary as a plain list, until the main window installs
  // the summary form.
  class ErrorListView : public SummaryErrorsView {
   public:
    explicit ErrorListView(TPgmForm& form) : form_(form) {}
    void ShowErrors(const platform::Strings& report) override;

   private:
    TPgmForm& form_;
  };
  ErrorListView errorList_{*this};
  std::unique_ptr<binding::ControlLines> itemsList_, linesList_;
};

// The engine form of the editor.
extern TPgmForm* PgmForm;
