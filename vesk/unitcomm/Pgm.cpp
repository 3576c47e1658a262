#include "vesk/unitcomm/Pgm.h"

#include <QHBoxLayout>
#include <QMetaObject>
#include <QVBoxLayout>

#include "platform/core/Prompt.h"
#include "platform/vcl/Placement.h"
#include "common/controls/ControlBinding.h"
#include "vesk/unitcomm/Timeform.h"

TPgmForm* PgmForm = nullptr;

using binding::BindButton;
using binding::BindText;
using binding::BindTo;

namespace {

// The errors-only summary as a plain list.
class ErrorListForm : public vcl::TForm {
 public:
  explicit ErrorListForm(QWidget* owner) : TForm(owner, "SummaryForm") {
    SetCaption("Summary");
    resize(600, 400);
    Memo = new vcl::TRichEdit(this, "SummaryMemo");
    Memo->Font().SetName("Courier New");
    Memo->SetReadOnly(true);
    auto* ok = new vcl::TButton(this, "OkBtn", "OK");
    ok->SetModalResult(platform::mrOk);
    ok->SetDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addWidget(ok);
  }
  vcl::TRichEdit* Memo;
};

}  // namespace

void TPgmForm::ErrorListView::ShowErrors(const platform::Strings& report) {
  ErrorListForm form(&form_);
  form.Memo->Lines().Assign(report);
  form.ShowModal();
}

TPgmForm::TPgmForm(QWidget* owner)
    : vcl::TForm(owner, "PgmForm"),
      Panel1(new vcl::TPanel(this, "Panel1")),
      ActivityLabel(new vcl::TLabel(this, "pgmactivity")),
      StatusLabel(new vcl::TLabel(this, "pgmstatus")),
      ProgressLabel(new vcl::TLabel(Panel1, "XferLabel", "Data Transfer Progress")),
      ProgressGauge(new vcl::TCGauge(Panel1, "XferProgressBar")),
      EventSelectCombo(new vcl::TComboBox(Panel1, "EventSelectBox")),
      StartButton(new vcl::TButton(Panel1, "StartBtn", "&Start")),
      SaveButton(new vcl::TButton(Panel1, "SaveBtn", "&Save")),
      CloseButton(new vcl::TButton(Panel1, "CloseBtn", "&Close")),
      EventLogEdit(new vcl::TRichEdit(this, "EventLogMemo")),
      SliceTimer(new vcl::TTimer(this, "TimeSliceTimer")) {
  SetCaption("Log File Viewer");
  setFixedWidth(524);
  setMinimumHeight(108);
  resize(524, 427);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);

  StatusLabel->Font().SetColor(vcl::clRed);
  ProgressGauge->Font().SetStyle(vcl::fsBold);
  CloseButton->SetModalResult(platform::mrCancel);
  CloseButton->SetCancel(true);
  EventLogEdit->SetScrollBars(vcl::ssBoth);
  EventLogEdit->setLineWrapMode(QTextEdit::NoWrap);
  // The log's font is "Courier New" from now on (a saved log names it); its
  // widget takes it when the form first shows: finding the font and laying
  // the log out in it would cost every start of the program, which may
  // never show the form.
  {
    vcl::TFont& font = EventLogEdit->Font();
    std::function<void()> apply = std::move(font.OnChange);
    font.OnChange = nullptr;
    font.SetName("Courier New");
    font.OnChange = std::move(apply);
  }
  EventLogEdit->SetReadOnly(true);

  Panel1->setFixedHeight(80);
  auto* top = new QHBoxLayout(Panel1);
  auto* progress = new QVBoxLayout;
  progress->addWidget(ProgressLabel);
  progress->addWidget(ProgressGauge);
  top->addLayout(progress, 1);
  top->addWidget(EventSelectCombo);
  top->addWidget(StartButton);
  top->addWidget(SaveButton);
  top->addWidget(CloseButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Panel1);
  layout->addWidget(EventLogEdit, 1);

  BindControls();

  StartButton->OnClick = [this](vcl::TObject*) { StartBtnClick(); };
  SaveButton->OnClick = [this](vcl::TObject*) { SaveBtnClick(); };
  CloseButton->OnClick = [this](vcl::TObject*) { CloseBtnClick(); };
  SetPosition(vcl::poMainFormCenter);
  OnActivate = [this](vcl::TObject*) { FormActivate(); };
  OnDeactivate = [this](vcl::TObject*) { FormDeactivate(); };
  OnClose = [this](vcl::TObject*, vcl::TCloseAction&) { FormClose(); };

  // The engine's 5 ms timer is this form's timer.
  binding::BindTimer(TimeSliceTimer, SliceTimer);

  defaultSummaryView_ = &errorList_;
  SetSummaryErrorsView(nullptr);
  ClockDialog = [] { return static_cast<PgmClockDialog*>(SystemTimeForm); };
  PgmForm = this;
  SetCompactLayout();
}

TPgmForm::~TPgmForm() {
  // The workers stop before the form goes: nothing reaches it afterwards.
  Shutdown();
  TimeSliceTimer.OnRunningChange = nullptr;
  if (PgmForm == this) PgmForm = nullptr;
}

void TPgmForm::BindControls() {
  BindText(pgmactivity, ActivityLabel);
  BindText(pgmstatus, StatusLabel);
  BindText(XferLabel, ProgressLabel);
  vcl::TCGauge* g = ProgressGauge;
  BindTo(XferProgressBar.Position, [g] { return g->Progress(); }, [g](const int& v) { g->SetProgress(v); });
  BindTo(XferProgressBar.MaxValue, [g] { return g->MaxValue(); }, [g](const int& v) { g->SetMaxValue(v); });
  BindTo(XferProgressBar.Visible, [g] { return g->Visible(); }, [g](const bool& on) { g->SetVisible(on); });
  BindTo(XferProgressBar.ShowText, [g] { return g->isTextVisible(); }, [g](const bool& on) { g->SetShowText(on); });
  binding::BindList(EventSelectBox, EventSelectCombo, itemsList_);
  BindButton(StartBtn, StartButton);
  BindButton(SaveBtn, SaveButton);
  BindButton(CloseBtn, CloseButton);
  vcl::TRichEdit* m = EventLogEdit;
  linesList_ = std::make_unique<binding::ControlLines>(m->Lines());
  EventLogMemo.Lines.Bind(linesList_.get());
  BindTo(EventLogMemo.Visible, [m] { return m->Visible(); }, [m](const bool& on) { m->SetVisible(on); });
  BindTo(EventLogMemo.PlainText, [m] { return m->PlainText(); }, [m](const bool& on) { m->SetPlainText(on); });
}

void TPgmForm::showEvent(QShowEvent* e) {
  if (!logFontShown_) {
    logFontShown_ = true;
    if (EventLogEdit->Font().OnChange) EventLogEdit->Font().OnChange();
  }
  vcl::TForm::showEvent(e);
}

void TPgmForm::OperationEnded() {
  SetModalResult(platform::mrOk);
  if (!Modal()) Hide();
}

void TPgmForm::EndModalDisplay() {
  if (Modal()) SetModalResult(platform::mrCancel);
}

void TPgmForm::SetFormHeight(int height) { resize(width(), height); }

void TPgmForm::WakeUi(bool replyArrived) {
  // Worker events run even when no tick is due (no operation running); a
  // reply that arrived runs the engine's tick at once, when the timer ticks
  // by itself (tests tick by hand).
  // (Called on the workers' threads: whether the timer runs is looked at on
  // the UI thread.)
  QMetaObject::invokeMethod(
      this,
      [this, replyArrived] {
        if (InTick) return;
        if (replyArrived && TimeSliceTimer.Running()) TimeSliceTimerTimer();
        else ProcessWorkerEvents();
      },
      Qt::QueuedConnection);
}
