#include "vesk/unitcomm/Timeform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <cmath>

#include "platform/vcl/DateTimePicker.h"
#include "vesk/unitcomm/Pgm.h"

vcl::LazyForm<TSystemTimeForm> SystemTimeForm;

namespace {

constexpr double kTenthOfASecond = 100.0 / 86400000.0;

}  // namespace

// ---------------------------------------------------------------------------
// Date-time picker

TDateTimePicker::TDateTimePicker(QWidget* parent, const std::string& name, TDateTimeKind kind)
    : QDateTimeEdit(parent), TControl(this, name), kind_(kind) {
  setDisplayFormat(kind == dtkDate ? "dddd, MMMM d, yyyy" : "HH:mm:ss");
  setCalendarPopup(kind == dtkDate);
  min_ = platform::EncodeDate(1900, 1, 1);
  max_ = platform::EncodeDate(9999, 12, 31) + platform::EncodeTime(23, 59, 59, 999);
  value_ = min_;
  QObject::connect(this, &QDateTimeEdit::dateTimeChanged, [this](const QDateTime& shown) {
    if (byCode_) return;
    // The user's edit: the part this picker shows changes, the other stays.
    platform::TDateTime edited = vcl::FromQDateTime(shown);
    value_ = kind_ == dtkDate ? std::floor(edited) + Time() : Date() + (edited - std::floor(edited));
    vcl::FireGuarded(OnChange, this);
  });
}

void TDateTimePicker::Show(platform::TDateTime value) {
  byCode_ = true;
  setDateTime(vcl::ToQDateTime(value));
  byCode_ = false;
}

bool TDateTimePicker::InRange(platform::TDateTime value) const { return value >= min_ && value <= max_; }

void TDateTimePicker::SetDateTime(platform::TDateTime value) {
  if (!InRange(value)) throw platform::EConvertError("Date exceeds the range of " + Name());
  value_ = value;
  Show(value);
}

platform::TDateTime TDateTimePicker::Date() const { return std::floor(value_); }
platform::TDateTime TDateTimePicker::Time() const { return value_ - std::floor(value_); }
void TDateTimePicker::SetDate(platform::TDateTime date) { SetDateTime(std::floor(date) + Time()); }
void TDateTimePicker::SetTime(platform::TDateTime time) { SetDateTime(Date() + (time - std::floor(time))); }

void TDateTimePicker::SetRange(platform::TDateTime minDate, platform::TDateTime maxDate) {
  min_ = minDate;
  max_ = maxDate;
  byCode_ = true;
  setDateTimeRange(vcl::ToQDateTime(minDate), vcl::ToQDateTime(maxDate));
  byCode_ = false;
  if (value_ < min_ || value_ > max_) {
    value_ = value_ < min_ ? min_ : max_;
    Show(value_);
  }
}

// ---------------------------------------------------------------------------
// The dialog

TSystemTimeForm::TSystemTimeForm(QWidget* owner) : TForm(owner, "SystemTimeForm") {
  SetPosition(vcl::poMainFormCenter);
  SetCaption("System Time");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  if (owner) setFont(owner->font());
  SysDate = new TDateTimePicker(this, "SysDate", TDateTimePicker::dtkDate);
  SysTime = new TDateTimePicker(this, "SysTime", TDateTimePicker::dtkTime);
  SysDate->SetRange(MinDate(), MaxDate());
  SysTime->SetRange(MinDate(), MaxDate());
  // F1 on a control without a topic of its own shows the dialog's page.
  SetHelpContext(600);
  SysDate->SetHelpContext(601);
  SysTime->SetHelpContext(602);
  Label1 = new vcl::TLabel(this, "Label1", "Time");
  Label2 = new vcl::TLabel(this, "Label2", "Date");
  Label1->SetFocusControl(SysTime);
  Label2->SetFocusControl(SysDate);
  ClockBtn = new vcl::TButton(this, "ClockBtn", "PC");
  ReadBtn = new vcl::TButton(this, "ReadBtn", "Retrieve");
  WriteBtn = new vcl::TButton(this, "WriteBtn", "Send");
  HelpBtn = new vcl::TButton(this, "HelpBtn", "&Help");
  ExitBtn = new vcl::TButton(this, "ExitBtn", "Exit");
  ClockBtn->SetHelpContext(603);
  ReadBtn->SetHelpContext(604);
  WriteBtn->SetHelpContext(605);
  ExitBtn->SetCancel(true);
  TimeOfDayTimer = new vcl::TTimer(this, "TimeOfDayTimer");
  TimeOfDayTimer->SetInterval(100);

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label2, 0, 0);
  grid->addWidget(SysDate, 0, 1);
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(SysTime, 1, 1);
  auto* buttons = new QHBoxLayout;
  for (vcl::TButton* b : {ClockBtn, ReadBtn, WriteBtn, HelpBtn, ExitBtn}) buttons->addWidget(b);
  grid->addLayout(buttons, 2, 0, 1, 2);

  SysDate->OnChange = [this](vcl::TObject*) { SysDateChange(); };
  SysTime->OnChange = [this](vcl::TObject*) { SysTimeChange(); };
  ClockBtn->OnClick = [this](vcl::TObject*) { ClockBtnClick(); };
  ReadBtn->OnClick = [this](vcl::TObject*) { ReadBtnClick(); };
  WriteBtn->OnClick = [this](vcl::TObject*) { WriteBtnClick(); };
  HelpBtn->OnClick = [this](vcl::TObject*) { HelpBtnClick(); };
  ExitBtn->OnClick = [this](vcl::TObject*) { ExitBtnClick(); };
  TimeOfDayTimer->OnTimer = [this](vcl::TObject*) { TimeOfDayTimerTimer(); };
  OnActivate = [this](vcl::TObject*) { FormActivate(); };
  OnClose = [this](vcl::TObject*, vcl::TCloseAction&) { FormClose(); };
  OnHelp = [this](uint16_t command, int data, bool& callHelp) { return FormHelp(command, data, callHelp); };

  SetBoth(platform::Now());
  Edited = 0;
  TimeOfDayTimer->SetEnabled(false);
  SystemTimeForm = this;
}

TSystemTimeForm::~TSystemTimeForm() {
  if (SystemTimeForm == this) SystemTimeForm = nullptr;
}

platform::TDateTime TSystemTimeForm::Shown() const { return SysDate->Date() + SysTime->Time(); }

void TSystemTimeForm::SetBoth(platform::TDateTime value) {
  SysDate->SetDateTime(value);
  SysTime->SetDateTime(value);
}

void TSystemTimeForm::FormActivate() {
  if (Edited == 0) {
    TimeOfDayTimer->SetEnabled(true);
    SetBoth(platform::Now());
  }
  ExitBtn->SetFocus();
}

void TSystemTimeForm::TimeOfDayTimerTimer() {
  if (Edited == 0) {
    // The display runs on.
    SysTime->SetDateTime(SysTime->DateTime() + kTenthOfASecond);
    SysTime->SetDate(SysDate->Date());
    SysDate->SetTime(SysTime->Time());
    SysDate->SetDate(SysTime->Date());
  }
}

void TSystemTimeForm::SysDateChange() {
  SysTime->SetDate(SysDate->Date());
  Edited = 1;
}

void TSystemTimeForm::SysTimeChange() {
  SysDate->SetTime(SysTime->Time());
  Edited = 1;
}

void TSystemTimeForm::ClockBtnClick() {
  Edited = 0;
  SetBoth(platform::Now());
}

void TSystemTimeForm::ReadBtnClick() {
  if (PgmForm) PgmForm->StartOperation(opReadClock);
  Edited = 0;
}

void TSystemTimeForm::WriteBtnClick() {
  SysTime->SetDate(SysDate->Date());
  SysDate->SetTime(SysTime->Time());
  if (PgmForm) PgmForm->StartOperation(opWriteClock);
  Edited = 0;
}

void TSystemTimeForm::ExitBtnClick() { SetModalResult(platform::mrCancel); }

void TSystemTimeForm::FormClose() { TimeOfDayTimer->SetEnabled(false); }

void TSystemTimeForm::HelpBtnClick() { vcl::HelpService().ShowContext(600); }

bool TSystemTimeForm::FormHelp(uint16_t command, int data, bool& callHelp) {
  if (command != vcl::HELP_CONTEXT && command != vcl::HELP_CONTEXTPOPUP) return false;
  vcl::HelpService().ShowContext(data);
  callHelp = false;
  return true;
}

void TSystemTimeForm::SetButtons(bool on) {
  for (vcl::TButton* b : {ReadBtn, WriteBtn, ClockBtn, ExitBtn}) b->SetEnabled(on);
}

void TSystemTimeForm::EnableButtons() { SetButtons(true); }
void TSystemTimeForm::DisableButtons() { SetButtons(false); }
