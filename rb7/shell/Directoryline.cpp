#include "rb7/shell/Directoryline.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/core/Formatting.h"
#include "platform/vcl/Placement.h"
#include "rb7/database/Utilities.h"

namespace rb7 {

using namespace lines;

TDirectoryLine* DirectoryLine = nullptr;

namespace {
constexpr int kHelpDialog = 700, kHelpCommand = 701, kHelpValue = 702;
constexpr const char* kCaption = "Directory Edit";
}  // namespace

TDirectoryLine::TDirectoryLine(QWidget* owner, CalloutHost& host) : TForm(owner, "DirectoryLine"), host_(host) {
  SetCaption("Directory Line Editor");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                 Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint);
  if (owner) vcl::UseOwnerWindowFont(*this, owner);
  SetHelpContext(kHelpDialog);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);

  auto* functions = new vcl::TGroupBox(this, "FunctionGroupBox", "Function");
  auto* fl = new QVBoxLayout(functions);
  auto speed = [&](vcl::TSpeedButton*& b, const char* name, const char* caption, char c) {
    b = new vcl::TSpeedButton(functions, name, caption);
    b->SetGroupIndex(1);
    b->OnClick = [this, c](vcl::TObject*) { SetFunction(c); };
    b->setSizePolicy(QSizePolicy::Expanding, b->sizePolicy().verticalPolicy());  // one width for all six
    fl->addWidget(b);
  };
  speed(DialBtn, "DialBtn", "&DIAL", 'P');
  speed(RadioBtn, "RadioBtn", "&RADIO", 'R');
  speed(SmsBtn, "SmsBtn", "&TEXT MSG", 'G');
  speed(WaitPBtn, "WaitPBtn", "&WAIT", 'W');
  speed(AutoAckBtn, "AutoAckBtn", "&AUTO ACK", 'X');
  speed(EmailBtn, "EmailBtn", "E&MAIL", 'Y');
  fl->addStretch(1);
  top->addWidget(functions);

  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(2);
  for (int r = 0; r < RowCount; ++r) {
    CommandEdits[r] = new vcl::TEdit(this, "command" + std::to_string(r));
    CommandEdits[r]->SetReadOnly(true);
    CommandEdits[r]->SetHelpContext(kHelpCommand);
    CommandEdits[r]->setFixedWidth(110);
    ValueEdits[r] = new vcl::TEdit(this, "number" + std::to_string(r));
    // Row n of the line's table: its command and the command's value.
    CommandEdits[r]->SetAccessibleCaption("Command " + std::to_string(r + 1));
    ValueEdits[r]->SetAccessibleCaption("Value " + std::to_string(r + 1));
    ValueEdits[r]->SetHelpContext(kHelpValue);
    ValueEdits[r]->setMinimumWidth(220);
    grid->addWidget(CommandEdits[r], r, 0);
    grid->addWidget(ValueEdits[r], r, 1);
    CommandEdits[r]->OnMouseDown = [this, r](vcl::TObject*, vcl::TMouseButton b, vcl::TShiftState, int, int) {
      if (b == vcl::mbLeft) SelectRow(r);
    };
    ValueEdits[r]->OnMouseDown = [this, r](vcl::TObject*, vcl::TMouseButton b, vcl::TShiftState, int, int) {
      if (b == vcl::mbLeft) ValueClicked(r);
    };
    ValueEdits[r]->OnChange = [this, r](vcl::TObject*) {
      if (!showing_ && Rows[size_t(r)].Tag == 1) Rows[size_t(r)].Value = ValueEdits[r]->Text();
    };
    ValueEdits[r]->OnKeyPress = vcl::Bind(this, &TDirectoryLine::numberKeyPress);
  }
  top->addLayout(grid, 1);

  auto* activities = new vcl::TGroupBox(this, "ActivityGroupBox", "Activity");
  auto* al = new QVBoxLayout(activities);
  struct ButtonMake {
    vcl::TButton*& button;
    const char* name;
    const char* caption;
    char letter;
    int help;
  };
  for (const ButtonMake& s : {ButtonMake{VoiceBtn, "VoiceBtn", "&VOICE", 'V', 710}, ButtonMake{AlertBtn, "AlertBtn", "A&LERT", 'N', 711},
                        ButtonMake{WaitSBtn, "WaitSBtn", "&WAIT", 'W', 707}, ButtonMake{DtmfBtn, "DtmfBtn", "DTM&F", 'Q', 712},
                        ButtonMake{TwoToneBtn, "TwoToneBtn", "&2 TONE", 'T', 715},
                        ButtonMake{FiveToneBtn, "FiveToneBtn", "&5 TONE", 'F', 716},
                        ButtonMake{SignalBtn, "SignalBtn", "&SIGNAL", 'S', 713}}) {
    s.button = new vcl::TButton(activities, s.name, s.caption);
    s.button->SetHelpContext(s.help);
    const char c = s.letter;
    s.button->OnClick = [this, c](vcl::TObject*) { InsertActivity(c); };
    al->addWidget(s.button);
  }
  SignalBtn->Hide();
  DeleteBtn = new vcl::TButton(activities, "DeleteBtn", "D&elete");
  DeleteBtn->SetHelpContext(709);
  al->addWidget(DeleteBtn);
  al->addStretch(1);
  top->addWidget(activities);

  CustomVoiceCheckBox = new vcl::TCheckBox(this, "CustomVoiceCheckBox", "Custom alarm announcement");
  CustomVoiceCheckBox->SetHint("Customize the voice announcement procedure.");
  layout->addWidget(CustomVoiceCheckBox);
  CustomAnnouncementGroupBox = new vcl::TGroupBox(this, "CustomAnnouncementGroupBox");
  auto* custom = new QVBoxLayout(CustomAnnouncementGroupBox);
  auto* count = new QHBoxLayout;
  custom->addLayout(count);
  auto* countLabel = new vcl::TLabel(CustomAnnouncementGroupBox, "VoiceCountLabel", "Announce the alarms");
  VoiceCountComboBox = new vcl::TComboBox(CustomAnnouncementGroupBox, "VoiceCountComboBox", vcl::csDropDownList);
  for (int n = 1; n <= 9; ++n) VoiceCountComboBox->Items().Add(std::to_string(n));
  VoiceCountComboBox->SetItemIndex(2);
  auto* timesLabel = new vcl::TLabel(CustomAnnouncementGroupBox, "RepeatTimesLabel", "times with 5 second spacing ");
  const char* countHint =
      "Select the number of times the alarm message is to be spoken.\nReceiving any control code will abandon this "
      "count.";
  VoiceCountComboBox->SetHint(countHint);
  countLabel->SetHint(countHint);
  timesLabel->SetHint(countHint);
  count->addWidget(countLabel);
  count->addWidget(VoiceCountComboBox);
  count->addWidget(timesLabel);
  count->addStretch(1);
  PhoneAckReqCheckBox = new vcl::TCheckBox(CustomAnnouncementGroupBox, "PhoneAckReqCheckBox",
                                           "speak \"Enter Ack Code\" with alarm announcement");
  PhoneAckReqCheckBox->SetHint(
      "After dialing and announcing the alarms,\nspeak the phrase \"Enter Acknowledge Code\".");
  PhoneCmdReqCheckBox = new vcl::TCheckBox(CustomAnnouncementGroupBox, "PhoneCmdReqCheckBox",
                                           "speak \"Enter Command Code\" while waiting off hook");
  PhoneCmdReqCheckBox->SetHint(
      "After dialing and having the alarms acknowledged,\nspeak \"Enter Control Code\" and remain on the\nline "
      "ready to receive any additional codes.");
  custom->addWidget(PhoneAckReqCheckBox);
  custom->addWidget(PhoneCmdReqCheckBox);
  layout->addWidget(CustomAnnouncementGroupBox);
  CustomVoiceCheckBox->Hide();
  CustomAnnouncementGroupBox->Hide();

  RadioWaitGroupBox = new vcl::TGroupBox(this, "RadioWaitGroupBox", "AFTER the transmission");
  auto* wl = new QHBoxLayout(RadioWaitGroupBox);
  auto* waitField = new vcl::TEdit(RadioWaitGroupBox, "RadioWaitCommand");
  waitField->SetText("WAIT");
  waitField->SetReadOnly(true);
  waitField->setFixedWidth(60);
  RadioWaitEdit = new vcl::TEdit(RadioWaitGroupBox, "RadioWaitEdit");
  RadioWaitEdit->setFixedWidth(60);
  wl->addWidget(waitField);
  wl->addWidget(RadioWaitEdit);
  auto* waitLabel = new vcl::TLabel(RadioWaitGroupBox, "RadioWaitLabel", "seconds for a response");
  waitLabel->SetFocusControl(RadioWaitEdit);
  waitField->SetAccessibleCaption("WAIT");
  wl->addWidget(waitLabel);
  wl->addStretch(1);
  layout->addWidget(RadioWaitGroupBox);
  RadioWaitGroupBox->Hide();

  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OkBtn = new vcl::TButton(this, "OkBtn", "OK");
  OkBtn->SetModalResult(platform::mrOk);
  CancelBtn = new vcl::TButton(this, "CancelBtn", "Cancel");
  CancelBtn->SetModalResult(platform::mrCancel);
  CancelBtn->SetCancel(true);
  HelpBtn = new vcl::TButton(this, "HelpBtn", "Help");
  HelpBtn->Hide();
  for (vcl::TButton* b : {OkBtn, CancelBtn, HelpBtn}) buttons->addWidget(b);
  layout->addLayout(buttons);
  // The dialog keeps one size whatever its line shows: the room of a phone
  // line's announcement options or of a radio line's wait, the larger, so
  // it stays where it was placed when the line is read or changed.
  QSize room;
  for (bool phone : {true, false}) {
    CustomVoiceCheckBox->setVisible(phone);
    CustomAnnouncementGroupBox->setVisible(phone);
    RadioWaitGroupBox->setVisible(!phone);
    room = room.expandedTo(layout->sizeHint());
  }
  CustomVoiceCheckBox->Hide();
  CustomAnnouncementGroupBox->Hide();
  RadioWaitGroupBox->Hide();
  setFixedSize(room);

  OnActivate = vcl::Bind(this, &TDirectoryLine::FormActivate);
  OnHelp = vcl::Bind(this, &TDirectoryLine::FormHelp);
  OnShow = [this](vcl::TObject*) { vcl::CentreOnOwner(this); };
  OkBtn->OnClick = vcl::Bind(this, &TDirectoryLine::OkBtnClick);
  DeleteBtn->OnClick = vcl::Bind(this, &TDirectoryLine::DeleteBtnClick);
  HelpBtn->OnClick = vcl::Bind(this, &TDirectoryLine::HelpBtnClick);
  CustomVoiceCheckBox->OnClick = vcl::Bind(this, &TDirectoryLine::CustomVoiceCheckBoxClick);
  VoiceCountComboBox->OnSelect = vcl::Bind(this, &TDirectoryLine::VoiceCountComboBoxSelect);
  PhoneAckReqCheckBox->OnClick = vcl::Bind(this, &TDirectoryLine::PhoneAckReqCheckBoxClick);
  PhoneCmdReqCheckBox->OnClick = vcl::Bind(this, &TDirectoryLine::PhoneCmdReqCheckBoxClick);
  RadioWaitEdit->OnChange = vcl::Bind(this, &TDirectoryLine::RadioWaitEditChange);
  DirectoryLine = this;
}

TDirectoryLine::~TDirectoryLine() {
  if (DirectoryLine == this) DirectoryLine = nullptr;
}

vcl::TSpeedButton* TDirectoryLine::FunctionButton(char c) const {
  switch (c) {
    case 'P': return DialBtn;
    case 'R': return RadioBtn;
    case 'G': return SmsBtn;
    case 'W': return WaitPBtn;
    case 'X': return AutoAckBtn;
    case 'Y': return EmailBtn;
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Opening and the rows

void TDirectoryLine::FormActivate(vcl::TObject*) {
  // The line is read once; the activations after the dialog's own message
  // boxes keep what the user has composed.
  if (opened_) return;
  opened_ = true;
  Rows = lines::Rows{};
  RadioWaitEdit->SetText("");
  RadioWaitGroupBox->Hide();
  const char first = LineText.empty() ? '\n' : LineText[0];
  FunctionLocked = first == 'R' || first == 'X' || LineText.size() > 2;
  if (first == 'R' || first == 'G') {
    RadioWaitGroupBox->Show();
    RadioWaitEdit->SetText(RadioWait);
  } else {
    RadioWait = "0";
  }
  if (first == '\n') {
    FreshLine = true;
    Rows = FreshRows(host_.PhoneDefaults);
    DialBtn->SetDown(true);
  } else {
    Rows = ReadLine(LineText);
    if (vcl::TSpeedButton* b = FunctionButton(first)) b->SetDown(true);
  }
  SelectRow(0);
}

void TDirectoryLine::ShowRows() {
  showing_ = true;
  for (int r = 0; r < RowCount; ++r) {
    CommandEdits[r]->SetText(RowName(Rows, r));
    CommandEdits[r]->Font().SetColor(vcl::clWindowText);
    ValueEdits[r]->SetText(Rows[size_t(r)].Value);
    ValueEdits[r]->Font().SetColor(vcl::clWindowText);
  }
  showing_ = false;
  MarkRows();
}

void TDirectoryLine::MarkRows() {
  showing_ = true;
  const bool dial = Rows[0].Letter == 'P';
  int last = -1;
  for (int r = 0; r < RowCount; ++r)
    if (!Rows[size_t(r)].Empty()) last = r;
  for (int r = 0; r < RowCount; ++r) {
    const Row& row = Rows[size_t(r)];
    if (row.Letter == 'V') {
      ValueEdits[r]->SetText(dial ? DialVoiceHint(row.Tag) : OtherVoiceNote);
      ValueEdits[r]->Font().SetColor(vcl::clMedGray);
    }
  }
  if (dial && last + 1 < RowCount) {
    CommandEdits[last + 1]->SetText(EndCallNote);
    CommandEdits[last + 1]->Font().SetColor(vcl::clMedGray);
  }
  showing_ = false;
}

void TDirectoryLine::ShowSelection(int r) {
  for (int i = 0; i < RowCount; ++i) {
    const vcl::TColor colour = i == r ? vcl::clWindow : vcl::clBtnFace;
    CommandEdits[i]->SetColor(colour);
    ValueEdits[i]->SetColor(colour);
    ValueEdits[i]->SetReadOnly(!(i == r && Rows[size_t(i)].Tag == 1));
  }
  const bool voice = Rows[0].Letter == 'P' && Rows[size_t(r)].Letter == 'V';
  CustomVoiceCheckBox->SetVisible(voice);
  if (voice) LoadVoiceOptions(Rows[size_t(r)].Tag);
  CustomAnnouncementGroupBox->SetVisible(voice && CustomVoiceCheckBox->Checked());
}

void TDirectoryLine::SelectRow(int r) {
  ShowRows();
  const bool selectable = RowSelectable(Rows, r);
  if (selectable) {
    SelectedRow = r;
    ShowSelection(r);
  }
  for (vcl::TControl* b : std::initializer_list<vcl::TControl*>{DialBtn, RadioBtn, SmsBtn, WaitPBtn, AutoAckBtn,
                                                                 EmailBtn, VoiceBtn, AlertBtn, WaitSBtn, DtmfBtn,
                                                                 TwoToneBtn, FiveToneBtn, SignalBtn})
    b->SetEnabled(false);
  if (SelectedRow == 0 && r == 0 && !FunctionLocked)
    for (vcl::TControl* b :
         std::initializer_list<vcl::TControl*>{DialBtn, RadioBtn, SmsBtn, WaitPBtn, AutoAckBtn, EmailBtn})
      b->SetEnabled(true);
  if ((!Rows[0].Empty() || r != 0) && Rows[RowCount - 1].Empty()) {
    if (Rows[0].Letter == 'P')
      for (vcl::TButton* b : {VoiceBtn, AlertBtn, DtmfBtn, WaitSBtn}) b->SetEnabled(true);
    if (Rows[0].Letter == 'R')
      for (vcl::TButton* b : {VoiceBtn, AlertBtn, DtmfBtn, TwoToneBtn, FiveToneBtn, WaitSBtn}) b->SetEnabled(true);
  }
  if (selectable && Rows[size_t(r)].Tag == 1) {
    ValueEdits[r]->SetFocus();
    ValueEdits[r]->SelectAll();
  } else {
    OkBtn->SetFocus();
  }
}

void TDirectoryLine::ValueClicked(int r) {
  if (r < 0 || r >= RowCount) return;
  if (r > 0) FollowEmailList(Rows, r);
  ShowRows();
  SelectedRow = r;
  ShowSelection(r);
}

void TDirectoryLine::numberKeyPress(vcl::TObject*, char& Key) {
  if (Key != '\r') return;
  OkBtn->SetFocus();
  Key = 0;
}

// ---------------------------------------------------------------------------
// Buttons

void TDirectoryLine::SetFunction(char c) {
  lines::SetFunction(Rows, c, FreshLine, host_.PhoneDefaults, host_.RadioDefaults);
  SelectRow(0);
}

void TDirectoryLine::InsertActivity(char c) {
  const std::optional<int> at = lines::InsertActivity(Rows, SelectedRow, c);
  FreshLine = false;
  if (!at) {
    SelectRow(RowCount - 1);
    platform::MessageBox("Directory Line Insert", "Maximum number of commands reached", platform::MsgIcon::Error);
    return;
  }
  SelectRow(*at);
}

void TDirectoryLine::DeleteBtnClick(vcl::TObject*) {
  DeleteRow(Rows, SelectedRow);
  SelectRow(SelectedRow);
}

void TDirectoryLine::HelpBtnClick(vcl::TObject*) { vcl::HelpService().ShowContext(kHelpDialog); }

bool TDirectoryLine::FormHelp(uint16_t Command, int Data, bool& CallHelp) {
  if (Command != vcl::HELP_CONTEXT && Command != vcl::HELP_CONTEXTPOPUP) return false;
  vcl::HelpService().ShowContext(Data);
  CallHelp = false;
  return true;
}

// ---------------------------------------------------------------------------
// Custom announcement and the wait after the transmission

void TDirectoryLine::LoadVoiceOptions(int options) {
  const commandrows::VoiceControls c = commandrows::VoiceControlsOf(options);
  CustomVoiceCheckBox->SetChecked(c.custom);
  PhoneAckReqCheckBox->SetChecked(c.ackPrompt);
  PhoneCmdReqCheckBox->SetChecked(c.cmdPrompt);
  VoiceCountComboBox->SetItemIndex(c.countIndex);
}

int TDirectoryLine::VoiceOptionsFlags() const {
  return commandrows::VoiceOptionsOf({CustomVoiceCheckBox->Checked(), PhoneAckReqCheckBox->Checked(),
                                      PhoneCmdReqCheckBox->Checked(), VoiceCountComboBox->ItemIndex()});
}

void TDirectoryLine::StoreVoiceOptions(bool showText) {
  Row& row = Rows[size_t(SelectedRow)];
  if (row.Letter != 'V') return;
  row.Tag = VoiceOptionsFlags();
  if (showText) MarkRows();
}

void TDirectoryLine::CustomVoiceCheckBoxClick(vcl::TObject*) {
  if (!CustomVoiceCheckBox->Focused()) return;
  CustomAnnouncementGroupBox->SetVisible(CustomVoiceCheckBox->Checked());
  StoreVoiceOptions(true);
}

void TDirectoryLine::VoiceCountComboBoxSelect(vcl::TObject*) {
  if (VoiceCountComboBox->Focused()) StoreVoiceOptions(true);
}

void TDirectoryLine::PhoneAckReqCheckBoxClick(vcl::TObject*) {
  if (PhoneAckReqCheckBox->Focused()) StoreVoiceOptions(false);
}

void TDirectoryLine::PhoneCmdReqCheckBoxClick(vcl::TObject*) {
  if (PhoneCmdReqCheckBox->Focused()) StoreVoiceOptions(false);
}

void TDirectoryLine::RadioWaitEditChange(vcl::TObject*) {
  if (!RadioWaitEdit->Focused()) return;
  const std::string text = RadioWaitEdit->Text();
  if (text.empty()) {
    RadioWait = "0";
  } else if (!CheckIntegerEdit(text, 0, 999, true)) {
    RadioWaitEdit->SetText(RadioWait);
  } else {
    RadioWait = std::to_string(platform::StrToInt(text));
  }
}

// ---------------------------------------------------------------------------
// OK

void TDirectoryLine::Refuse(const Failure& failure) {
  SelectRow(failure.row);
  switch (failure.kind) {
    case Failure::Message:
      platform::MessageBox(failure.caption, failure.text, failure.icon);
      break;
    case Failure::IntegerCheck:
      CheckIntegerEdit(failure.text, failure.minimum, failure.maximum, true);
      break;
    case Failure::DtmfCheck:
      CheckDtmfText(failure.text, true);
      break;
  }
  if (failure.focusValue) ValueEdits[failure.row]->SetFocus();
}

void TDirectoryLine::OkBtnClick(vcl::TObject*) {
  SetModalResult(platform::mrNone);
  if (Rows[0].Empty()) {
    if (!LineText.empty() && LineText[0] != '\n')
      platform::MessageBox(kCaption,
                           "To remove a directory line, press the CANCEL button on this form then the DELETE button "
                           "in the main window",
                           platform::MsgIcon::Error);
    else
      SetModalResult(platform::mrCancel);
    return;
  }
  std::optional<Failure> failure = CheckRows(Rows);
  ShowRows();  // the trimmed and rewritten values
  if (!failure) failure = CheckShape(Rows);
  if (failure) {
    Refuse(*failure);
    return;
  }
  LineText = BuildLine(Rows, RadioWait);
  if (Rows[0].Letter == 'P') StoreDefaults(Rows, host_.PhoneDefaults);
  if (Rows[0].Letter == 'R') StoreDefaults(Rows, host_.RadioDefaults);
  SetModalResult(platform::mrOk);
}

}  // namespace rb7
