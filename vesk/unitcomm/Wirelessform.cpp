#include "vesk/unitcomm/Wirelessform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <algorithm>

#include "platform/vcl/Placement.h"
#include "vesk/unitcomm/Pgm.h"

vcl::LazyForm<TWirelessForm> WirelessForm;

namespace {

// Three optional digits in parentheses, three digits, "-", four digits; the
// text holds the typed digits only.
constexpr const char* kNumberMask = "!\\(999\\)000-0000;0;_";

constexpr int kHelpContext = 620;

}  // namespace

TWirelessForm::TWirelessForm(QWidget* owner) : TForm(owner, "WirelessForm") {
  SetCaption("Wireless Phone Configuration");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  vcl::UseOwnerWindowFont(*this, owner);
  SetHelpContext(kHelpContext);

  ModuleName = new vcl::TLabel(this, "ModuleName", "no wireless module found");
  ModuleStatus = new vcl::TRichEdit(this, "ModuleStatus");
  ModuleStatus->SetReadOnly(true);
  ModuleStatus->SetScrollBars(vcl::ssVertical);
  ModuleStatus->setFocusPolicy(Qt::ClickFocus);  // not a tab stop
  ModuleStatus->SetHelpContext(622);
  ModuleStatus->Lines().Add("updating...");
  ModuleStatus->Lines().Add("please wait");
  NextBtn = new vcl::TButton(this, "NextBtn", "Refresh");
  NextBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  NextBtn->setLayoutDirection(Qt::RightToLeft);  // the glyph on the right
  NextBtn->SetHelpContext(621);
  auto number = [this](const char* name) {
    auto* edit = new vcl::TMaskEdit(this, name);
    edit->SetEditMask(kNumberMask);
    edit->SetMaxLength(13);
    edit->SetHelpContext(624);
    return edit;
  };
  MinEdit = number("MinEdit");
  MdnEdit = number("MdnEdit");
  MinLabel = new vcl::TLabel(this, "MinLabel", "New MIN");
  MdnLabel = new vcl::TLabel(this, "MdnLabel", "New MDN");
  MinLabel->SetFocusControl(MinEdit);
  MdnLabel->SetFocusControl(MdnEdit);
  WriteBtn = new vcl::TButton(this, "WriteBtn", "Write");
  WriteBtn->SetHelpContext(623);
  WriteProgress = new vcl::TCGauge(this, "WriteProgress");
  WriteProgress->SetMinValue(0);
  WriteProgress->SetMaxValue(120);
  WriteProgress->SetProgress(30);
  WriteProgress->SetShowText(false);
  WriteProgress->SetHelpContext(625);
  HelpBtn = new vcl::TButton(this, "HelpBtn", "&Help");
  ExitBtn = new vcl::TButton(this, "ExitBtn", "Exit");
  ExitBtn->SetCancel(true);

  auto* grid = new QGridLayout(this);
  grid->addWidget(ModuleName, 0, 0, 1, 3);
  grid->addWidget(ModuleStatus, 1, 0, 1, 3);
  grid->setRowStretch(1, 1);
  grid->addWidget(NextBtn, 2, 2);
  grid->addWidget(MinLabel, 3, 0);
  grid->addWidget(MinEdit, 3, 1);
  grid->addWidget(MdnLabel, 4, 0);
  grid->addWidget(MdnEdit, 4, 1);
  grid->addWidget(WriteBtn, 4, 2);
  grid->addWidget(WriteProgress, 5, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(HelpBtn);
  buttons->addWidget(ExitBtn);
  grid->addLayout(buttons, 6, 0, 1, 3);
  resize(360, 300);

  using vcl::Bind;
  NextBtn->OnClick = Bind(this, &TWirelessForm::NextBtnClick);
  WriteBtn->OnClick = Bind(this, &TWirelessForm::WriteBtnClick);
  MinEdit->OnChange = Bind(this, &TWirelessForm::MinEditChange);
  MdnEdit->OnChange = Bind(this, &TWirelessForm::MdnEditChange);
  MinEdit->OnKeyPress = Bind(this, &TWirelessForm::MinEditKeyPress);
  MdnEdit->OnKeyPress = Bind(this, &TWirelessForm::MdnEditKeyPress);
  HelpBtn->OnClick = Bind(this, &TWirelessForm::HelpBtnClick);
  ExitBtn->OnClick = Bind(this, &TWirelessForm::ExitBtnClick);
  OnShow = Bind(this, &TWirelessForm::FormShow);
  OnClose = Bind(this, &TWirelessForm::FormClose);
  OnHelp = Bind(this, &TWirelessForm::FormHelp);
  SetPosition(vcl::poMainFormCenter);

  if (PgmForm) PgmForm->SetWirelessDialog(this);
  WirelessForm = this;
}

TWirelessForm::~TWirelessForm() {
  if (PgmForm && PgmForm->WirelessDialog() == this) PgmForm->SetWirelessDialog(nullptr);
  if (WirelessForm == this) WirelessForm = nullptr;
}

bool TWirelessForm::NumberComplete(const std::string& digits) {
  return digits.size() == 10 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool TWirelessForm::WritePossible() const {
  const bool overModemOrInternet = PgmForm && PgmForm->Main().ConnectionBoxShown();
  return !overModemOrInternet && NumberComplete(MinEdit->Text()) && NumberComplete(MdnEdit->Text());
}

// ---------------------------------------------------------------------------
// The dialog's events

void TWirelessForm::FormShow(vcl::TObject*) {
  if (!PgmForm) return;
  PgmForm->SetWirelessDialog(this);
  PgmForm->WirelessModule = 0;
  PgmForm->StartOperation(opCellularStatus);
}

void TWirelessForm::FormClose(vcl::TObject*, vcl::TCloseAction&) {
  // A write or status read under way stops at its next request.
  if (PgmForm) PgmForm->AbortRequest = 1;
}

bool TWirelessForm::FormHelp(uint16_t Command, int Data, bool& CallHelp) {
  return vcl::ShowHelpRequest(Command, Data, CallHelp);
}

void TWirelessForm::NextBtnClick(vcl::TObject*) {
  if (!PgmForm) return;
  PgmForm->WirelessModule += 1;
  if (PgmForm->WirelessModule > 15) PgmForm->WirelessModule = 0;
  PgmForm->StartOperation(opNextCellularStatus);
}

void TWirelessForm::WriteBtnClick(vcl::TObject*) {
  if (!PgmForm) return;
  if (WriteBtn->Caption() == "Write") PgmForm->StartOperation(opWriteMinMdn);
  else PgmForm->AbortRequest = 1;  // "ABORT"
}

void TWirelessForm::MinEditChange(vcl::TObject*) {
  const bool overModemOrInternet = PgmForm && PgmForm->Main().ConnectionBoxShown();
  if (overModemOrInternet || !NumberComplete(MinEdit->Text())) {
    WriteBtn->SetEnabled(false);
    return;
  }
  if (MdnFollowsMin) MdnEdit->SetText(MinEdit->Text());
  // Write needs the MDN complete too.
  WriteBtn->SetEnabled(WritePossible());
}

void TWirelessForm::MdnEditChange(vcl::TObject*) {
  if (MdnEdit->Focused()) MdnFollowsMin = 0;  // the user types the MDN
  WriteBtn->SetEnabled(WritePossible());
}

void TWirelessForm::MinEditKeyPress(vcl::TObject*, char& Key) {
  // Enter after a complete MIN goes on to the MDN (while writing is
  // possible at all, whether or not the MDN is complete yet).
  const bool overModemOrInternet = PgmForm && PgmForm->Main().ConnectionBoxShown();
  if (Key == '\r' && NumberComplete(MinEdit->Text()) && !overModemOrInternet) MdnEdit->SetFocus();
}

void TWirelessForm::MdnEditKeyPress(vcl::TObject*, char& Key) {
  if (Key == '\r' && MdnEdit->Text().size() == 10 && WriteBtn->Enabled()) WriteBtn->SetFocus();
}

void TWirelessForm::ExitBtnClick(vcl::TObject*) { SetModalResult(vcl::mrCancel); }

void TWirelessForm::HelpBtnClick(vcl::TObject*) { vcl::HelpService().ShowContext(kHelpContext); }

// ---------------------------------------------------------------------------
// What the engine switches

void TWirelessForm::SetWriteEnabled(bool on) { WriteBtn->SetEnabled(on); }
void TWirelessForm::SetWriteCaption(const std::string& caption) { WriteBtn->SetCaption(caption); }

void TWirelessForm::SetMinMdnEnabled(bool on) {
  MinEdit->SetEnabled(on);
  MdnEdit->SetEnabled(on);
}

void TWirelessForm::SetWriteProgressVisible(bool on) { WriteProgress->SetVisible(on); }
void TWirelessForm::SetWriteProgressPosition(int position) { WriteProgress->SetProgress(position); }
int TWirelessForm::WriteProgressPosition() const { return WriteProgress->Progress(); }
void TWirelessForm::SetModuleName(const std::string& text) { ModuleName->SetCaption(text); }
void TWirelessForm::SetModuleStatus(const std::string& text) { ModuleStatus->Lines().SetText(text); }
void TWirelessForm::SetNextCaption(const std::string& caption) { NextBtn->SetCaption(caption); }

void TWirelessForm::SetMinMdnVisible(bool on) {
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{MinEdit, MdnEdit, MinLabel, MdnLabel, WriteBtn})
    c->SetVisible(on);
}

void TWirelessForm::TakeMinMdn(const std::string& min, const std::string& mdn) {
  MinEdit->SetText(min);
  MinEdit->SetEnabled(true);
  MdnEdit->SetText(mdn);
  MdnEdit->SetEnabled(true);
  MdnFollowsMin = min == mdn ? 1 : 0;
}

std::string TWirelessForm::MinText() const { return MinEdit->Text(); }
std::string TWirelessForm::MdnText() const { return MdnEdit->Text(); }
