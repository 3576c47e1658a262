#include "vesk/editors/Directoryline.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/vcl/Placement.h"
#include "vesk/database/Utilities.h"

using namespace directoryline;

namespace {

constexpr int kHelpDialog = 700, kHelpCommand = 701, kHelpValue = 702;
}  // namespace

TDirectoryLine::TDirectoryLine(QWidget* owner) : TForm(owner, "DirectoryLine") {
  SetCaption("Directory Line Editor");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                 Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint);
  // The dialog uses the main window's font.
  if (owner) setFont(owner->window()->font());
  SetHelpContext(kHelpDialog);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);

  // The 12 rows: a read-only command cell and a value cell each.
  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(2);
  CommandLabel = new vcl::TLabel(this, "CommandLabel", "Command");
  ValueLabel = new vcl::TLabel(this, "ValueLabel", "Value");
  grid->addWidget(CommandLabel, 0, 0);
  grid->addWidget(ValueLabel, 0, 1);
  for (int r = 0; r < RowCount; ++r) {
    command[r] = new vcl::TEdit(this, "command" + std::to_string(r));
    command[r]->SetReadOnly(true);
    command[r]->SetHelpContext(kHelpCommand);
    command[r]->setFixedWidth(110);
    number[r] = new vcl::TEdit(this, "number" + std::to_string(r));
    number[r]->SetHelpContext(kHelpValue);
    number[r]->setMinimumWidth(220);
    grid->addWidget(command[r], r + 1, 0);
    grid->addWidget(number[r], r + 1, 1);
    command[r]->OnMouseDown = [this, r](vcl::TObject*, vcl::TMouseButton b, vcl::TShiftState, int, int) {
      if (b == vcl::mbLeft) commandClick(r);
    };
    number[r]->OnMouseDown = [this, r](vcl::TObject*, vcl::TMouseButton b, vcl::TShiftState, int, int) {
      if (b == vcl::mbLeft) ValueClick(r);
    };
    number[r]->OnChange = [this, r](vcl::TObject*) {
      if (!painting_) LineRows[size_t(r)].Value = number[r]->Text();
    };
    number[r]->OnKeyPress = vcl::Bind(this, &TDirectoryLine::numberKeyPress);
  }
  ValueLabel->SetFocusControl(number[0]);
  top->addLayout(grid, 1);

  auto* side = new QVBoxLayout;
  top->addLayout(side);
  // A box of command buttons, two in a row.
  struct ButtonSpec {
    vcl::TButton*& button;
    const char* name;
    const char* caption;
    int help;
  };
  auto buttonBox = [&](const char* name, const char* caption, std::initializer_list<ButtonSpec> buttons) {
    auto* box = new vcl::TGroupBox(this, name, caption);
    auto* grid = new QGridLayout(box);
    int k = 0;
    for (const ButtonSpec& b : buttons) {
      b.button = new vcl::TButton(box, b.name, b.caption);
      b.button->SetHelpContext(b.help);
      grid->addWidget(b.button, k / 2, k % 2);
      ++k;
    }
    side->addWidget(box);
    return box;
  };
  FunctionGroupBox = buttonBox("FunctionGroupBox", "Function",
                               {{DialBtn, "DialBtn", "&DIAL", 703},
                                {RadioBtn, "RadioBtn", "&RADIO", 704},
                                {EmailBtn, "EmailBtn", "E&MAIL", 706},
                                {SmsBtn, "SmsBtn", "&TEXT MSG", 705},
                                {WaitPBtn, "WaitPBtn", "&WAIT", 707},
                                {AutoAckBtn, "AutoAckBtn", "&AUTO ACK", 708}});
  ActivityGroupBox = buttonBox("ActivityGroupBox", "Activity",
                               {{FiveToneBtn, "FiveToneBtn", "&5 TONE", 716},
                                {TwoToneBtn, "TwoToneBtn", "&2 TONE", 715},
                                {SignalBtn, "SignalBtn", "&SIGNAL", 713},
                                {DtmfBtn, "DtmfBtn", "DTM&F", 712},
                                {AlertBtn, "AlertBtn", "A&LERT", 711},
                                {VoiceBtn, "VoiceBtn", "&VOICE", 710},
                                {WaitSBtn, "WaitSBtn", "&WAIT", 707}});
  DeleteBtn = new vcl::TButton(this, "DeleteBtn", "D&elete");
  DeleteBtn->SetHelpContext(709);
  side->addWidget(DeleteBtn);
  side->addStretch(1);

  // The custom announcement of a VOICE row in a DIAL line.
  CustomVoiceCheckBox = new vcl::TCheckBox(this, "CustomVoiceCheckBox", "Custom alarm announcement");
  CustomVoiceCheckBox->SetHint("Customize the voice announcement procedure.");
  layout->addWidget(CustomVoiceCheckBox);
  CustomAnnouncementGroupBox = new vcl::TGroupBox(this, "CustomAnnouncementGroupBox");
  auto* custom = new QVBoxLayout(CustomAnnouncementGroupBox);
  auto* count = new QHBoxLayout;
  custom->addLayout(count);
  VoiceCountLabel = new vcl::TLabel(CustomAnnouncementGroupBox, "VoiceCountLabel", "Announce the alarms");
  VoiceCountComboBox = new vcl::TComboBox(CustomAnnouncementGroupBox, "VoiceCountComboBox", vcl::csDropDownList);
  for (int n = 1; n <= 9; ++n) VoiceCountComboBox->Items().Add(std::to_string(n));
  RepeatTimesLabel = new vcl::TLabel(CustomAnnouncementGroupBox, "RepeatTimesLabel", "times with 5 second spacing ");
  VoiceCountLabel->SetFocusControl(VoiceCountComboBox);
  const char* countHint =
      "Select the number of times the alarm message is to be spoken.\nReceiving any control code will abandon this "
      "count.";
  for (vcl::TControl* c : {static_cast<vcl::TControl*>(VoiceCountComboBox),
                           static_cast<vcl::TControl*>(VoiceCountLabel), static_cast<vcl::TControl*>(RepeatTimesLabel)})
    c->SetHint(countHint);
  count->addWidget(VoiceCountLabel);
  count->addWidget(VoiceCountComboBox);
  count->addWidget(RepeatTimesLabel);
  count->addStretch(1);
  PhoneAckReqCheckBox = new vcl::TCheckBox(CustomAnnouncementGroupBox, "PhoneAckReqCheckBox",
                                           "speak \"Enter Ack Code\" with alarm announcement");
  PhoneAckReqCheckBox->SetHint(
      "The unit speaks the \"Enter Acknowledge Code\" phrase\nwith every announcement of the alarms.");
  PhoneCmdReqCheckBox = new vcl::TCheckBox(CustomAnnouncementGroupBox, "PhoneCmdReqCheckBox",
                                           "speak \"Enter Command Code\" while waiting off hook");
  PhoneCmdReqCheckBox->SetHint(
      "The unit speaks the \"Enter Control Code\" phrase\nwhile it waits off hook for a code after the alarms.");
  custom->addWidget(PhoneAckReqCheckBox);
  custom->addWidget(PhoneCmdReqCheckBox);
  layout->addWidget(CustomAnnouncementGroupBox);
  CustomVoiceCheckBox->Hide();
  CustomAnnouncementGroupBox->Hide();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OkBtn = new vcl::TButton(this, "OkBtn", "OK");
  OkBtn->SetModalResult(platform::mrOk);
  CancelBtn = new vcl::TButton(this, "CancelBtn", "Cancel");
  CancelBtn->SetModalResult(platform::mrCancel);
  CancelBtn->SetCancel(true);
  HelpBtn = new vcl::TButton(this, "HelpBtn", "Help");
  for (vcl::TButton* b : {OkBtn, CancelBtn, HelpBtn}) buttons->addWidget(b);
  layout->addLayout(buttons);
  setMinimumSize(548, 423);

  OnActivate = vcl::Bind(this, &TDirectoryLine::FormActivate);
  OnHelp = vcl::Bind(this, &TDirectoryLine::FormHelp);
  OnShow = [this](vcl::TObject*) {
  };
  OkBtn->OnClick = vcl::Bind(this, &TDirectoryLine::OkBtnClick);
  DeleteBtn->OnClick = vcl::Bind(this, &TDirectoryLine::DeleteBtnClick);
  HelpBtn->OnClick = vcl::Bind(this, &TDirectoryLine::HelpBtnClick);
  DialBtn->OnClick = vcl::Bind(this, &TDirectoryLine::DialBtnClick);
  RadioBtn->OnClick = vcl::Bind(this, &TDirectoryLine::RadioBtnClick);
  AutoAckBtn->OnClick = vcl::Bind(this, &TDirectoryLine::AutoAckBtnClick);
  EmailBtn->OnClick = vcl::Bind(this, &TDirectoryLine::EmailBtnClick);
  SmsBtn->OnClick = vcl::Bind(this, &TDirectoryLine::SmsBtnClick);
  WaitPBtn->OnClick = vcl::Bind(this, &TDirectoryLine::WaitPBtnClick);
  VoiceBtn->OnClick = vcl::Bind(this, &TDirectoryLine::VoiceBtnClick);
  AlertBtn->OnClick = vcl::Bind(this, &TDirectoryLine::AlertBtnClick);
  DtmfBtn->OnClick = vcl::Bind(this, &TDirectoryLine::DtmfBtnClick);
  SignalBtn->OnClick = vcl::Bind(this, &TDirectoryLine::SignalBtnClick);
  TwoToneBtn->OnClick = vcl::Bind(this, &TDirectoryLine::TwoToneBtnClick);
  FiveToneBtn->OnClick = vcl::Bind(this, &TDirectoryLine::FiveToneBtnClick);
  WaitSBtn->OnClick = vcl::Bind(this, &TDirectoryLine::WaitSBtnClick);
  CustomVoiceCheckBox->OnClick = vcl::Bind(this, &TDirectoryLine::CustomVoiceCheckBoxClick);
  VoiceCountComboBox->OnSelect = vcl::Bind(this, &TDirectoryLine::VoiceCountComboBoxSelect);
  PhoneAckReqCheckBox->OnClick = vcl::Bind(this, &TDirectoryLine::PhoneAckReqCheckBoxClick);
  PhoneCmdReqCheckBox->OnClick = vcl::Bind(this, &TDirectoryLine::PhoneCmdReqCheckBoxClick);
}

// ---------------------------------------------------------------------------
// Rows

void TDirectoryLine::FormActivate(vcl::TObject*) {
  // The rows come from LineText once; activations after the dialog's own
  // message boxes keep what the user has composed.
  if (rowsRead_) return;
  rowsRead_ = true;
  LineRows = ParseLine(LineText);
  ShowRowNotes();
  SelectRow(0);
}

void TDirectoryLine::ShowRowNotes() {
  painting_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{painting_};
  const bool dial = LineRows[0].Letter == 'P';
  int last = -1;
  for (int r = 0; r < RowCount; ++r)
    if (!LineRows[size_t(r)].Empty()) last = r;
  for (int r = 0; r < RowCount; ++r) {
    Row& row = LineRows[size_t(r)];
    const bool endCall = dial && last <= RowCount - 2 && r == last + 1;
    // Further addresses of an e-mail list show no command word.
    const std::string word = row.Letter == 'Y' && r > 0 ? std::string() : CommandWord(row.Letter);
    command[r]->SetText(endCall ? EndCallNote : word);
    command[r]->Font().SetColor(endCall ? vcl::clMedGray : vcl::clWindowText);
    if (row.Letter == 'V') row.Value = dial ? DialVoiceNote(row.Tag) : OtherVoiceNote;
    number[r]->SetText(row.Value);
    number[r]->Font().SetColor(row.Letter == 'V' ? vcl::clMedGray : vcl::clWindowText);
  }
}

void TDirectoryLine::ColourRows(int r) {
  for (int i = 0; i < RowCount; ++i) {
    const vcl::TColor colour = i == r ? vcl::clWindow : vcl::clBtnFace;
    command[i]->SetColor(colour);
    number[i]->SetColor(colour);
    number[i]->SetReadOnly(!(i == r && CommandTakesValue(LineRows[size_t(i)].Letter)));
  }
}

void TDirectoryLine::SetButtonStates(int r) {
  for (vcl::TButton* b : {DialBtn, RadioBtn, AutoAckBtn, EmailBtn, SmsBtn, WaitPBtn, VoiceBtn, AlertBtn, DtmfBtn,
                          SignalBtn, TwoToneBtn, FiveToneBtn, WaitSBtn})
    b->SetEnabled(false);
  if (r == 0)
    for (vcl::TButton* b : {DialBtn, RadioBtn, AutoAckBtn, EmailBtn, SmsBtn, WaitPBtn}) b->SetEnabled(true);
  const char first = LineRows[0].Letter;
  if ((first != 0 || r > 0) && LineRows[RowCount - 1].Empty()) {
    if (first == 'P' || first == 'R')
      for (vcl::TButton* b : {VoiceBtn, AlertBtn, DtmfBtn, SignalBtn, WaitSBtn}) b->SetEnabled(true);
    if (first == 'R')
      for (vcl::TButton* b : {TwoToneBtn, FiveToneBtn}) b->SetEnabled(true);
  }
}

void TDirectoryLine::SelectRow(int r) {
  const bool selectable = RowSelectable(LineRows, r);
  if (selectable) {
    CurrentRow = r;
    ColourRows(r);
    const bool voiceOptions = LineRows[0].Letter == 'P' && LineRows[size_t(r)].Letter == 'V';
    CustomVoiceCheckBox->SetVisible(voiceOptions);
    if (voiceOptions) ShowVoiceOptions(LineRows[size_t(r)].Tag);
    CustomAnnouncementGroupBox->SetVisible(voiceOptions && CustomVoiceCheckBox->Checked());
  }
  SetButtonStates(r);
  if (!selectable) return;
  if (LineRows[size_t(r)].Tag == 1) {
    number[r]->SetFocus();
    number[r]->SelectAll();
  } else {
    OkBtn->SetFocus();
  }
}

void TDirectoryLine::commandClick(int r) { SelectRow(r); }

void TDirectoryLine::ValueClick(int r) {
  if (r != CurrentRow) {
    CustomVoiceCheckBox->Hide();
    CustomAnnouncementGroupBox->Hide();
  }
  FollowEmailList(LineRows, r);
  ShowRowNotes();
  CurrentRow = r;
  ColourRows(r);
}

void TDirectoryLine::numberKeyPress(vcl::TObject*, char& Key) {
  if (Key != '\r') return;
  OkBtn->SetFocus();
  Key = 0;
}

// ---------------------------------------------------------------------------
// Command buttons

void TDirectoryLine::ChooseFunction(char letter) {
  SetFunction(LineRows, letter);
  ShowRowNotes();
  SelectRow(0);
}

void TDirectoryLine::AddCommand(char letter) {
  const std::optional<int> row = AddActivity(LineRows, CurrentRow, letter);
  if (!row) {
    SelectRow(RowCount - 1);
    platform::MessageBox("Directory Line Insert", "Maximum number of commands reached", platform::MsgIcon::Error,
                         platform::mbOK);
    return;
  }
  ShowRowNotes();
  SelectRow(*row);
}

void TDirectoryLine::DialBtnClick(vcl::TObject*) { ChooseFunction('P'); }
void TDirectoryLine::RadioBtnClick(vcl::TObject*) { ChooseFunction('R'); }
void TDirectoryLine::AutoAckBtnClick(vcl::TObject*) { ChooseFunction('X'); }
void TDirectoryLine::EmailBtnClick(vcl::TObject*) { ChooseFunction('Y'); }
void TDirectoryLine::SmsBtnClick(vcl::TObject*) { ChooseFunction('G'); }
void TDirectoryLine::WaitPBtnClick(vcl::TObject*) { ChooseFunction('W'); }
void TDirectoryLine::VoiceBtnClick(vcl::TObject*) { AddCommand('V'); }
void TDirectoryLine::AlertBtnClick(vcl::TObject*) { AddCommand('N'); }
void TDirectoryLine::DtmfBtnClick(vcl::TObject*) { AddCommand('Q'); }
void TDirectoryLine::SignalBtnClick(vcl::TObject*) { AddCommand('S'); }
void TDirectoryLine::TwoToneBtnClick(vcl::TObject*) { AddCommand('T'); }
void TDirectoryLine::FiveToneBtnClick(vcl::TObject*) { AddCommand('F'); }
void TDirectoryLine::WaitSBtnClick(vcl::TObject*) { AddCommand('W'); }

void TDirectoryLine::DeleteBtnClick(vcl::TObject*) {
  DeleteRow(LineRows, CurrentRow);
  ShowRowNotes();
  SelectRow(CurrentRow);
}

void TDirectoryLine::HelpBtnClick(vcl::TObject*) { vcl::HelpService().ShowContext(kHelpDialog); }

bool TDirectoryLine::FormHelp(uint16_t Command, int Data, bool& CallHelp) {
  if (Command != vcl::HELP_CONTEXT && Command != vcl::HELP_CONTEXTPOPUP) return false;
  vcl::HelpService().ShowContext(Data);
  CallHelp = false;
  return true;
}

// ---------------------------------------------------------------------------
// Voice options

void TDirectoryLine::ShowVoiceOptions(int options) {
  showingOptions_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{showingOptions_};
  const commandrows::VoiceControls c = commandrows::VoiceControlsOf(options);
  PhoneAckReqCheckBox->SetChecked(c.ackPrompt);
  PhoneCmdReqCheckBox->SetChecked(c.cmdPrompt);
  VoiceCountComboBox->SetItemIndex(c.countIndex);
  CustomVoiceCheckBox->SetChecked(c.custom);
}

int TDirectoryLine::VoiceOptionsOfControls() const {
  return commandrows::VoiceOptionsOf({CustomVoiceCheckBox->Checked(), PhoneAckReqCheckBox->Checked(),
                                      PhoneCmdReqCheckBox->Checked(), VoiceCountComboBox->ItemIndex()});
}

void TDirectoryLine::StoreVoiceOptions(bool showNote) {
  Row& row = LineRows[size_t(CurrentRow)];
  if (row.Letter != 'V') return;
  row.Tag = VoiceOptionsOfControls();
  if (showNote) ShowRowNotes();
}

void TDirectoryLine::CustomVoiceCheckBoxClick(vcl::TObject*) {
  if (showingOptions_) return;
  CustomAnnouncementGroupBox->SetVisible(CustomVoiceCheckBox->Checked());
  StoreVoiceOptions(true);
}

void TDirectoryLine::VoiceCountComboBoxSelect(vcl::TObject*) { StoreVoiceOptions(true); }

void TDirectoryLine::PhoneAckReqCheckBoxClick(vcl::TObject*) {
  if (PhoneAckReqCheckBox->Focused()) StoreVoiceOptions(false);
}

void TDirectoryLine::PhoneCmdReqCheckBoxClick(vcl::TObject*) {
  if (PhoneCmdReqCheckBox->Focused()) StoreVoiceOptions(false);
}

// ---------------------------------------------------------------------------
// OK

void TDirectoryLine::Refuse(const Failure& failure) {
  SelectRow(failure.row);
  switch (failure.kind) {
    case Failure::Message:
      platform::MessageBox(failure.caption, failure.text, failure.icon, failure.buttons);
      break;
    case Failure::DigitsCheck:
      CheckDecimalEdit(failure.text, failure.min, failure.max, true);
      break;
    case Failure::DtmfCheck:
      CheckDtmfText(failure.text, true);
      break;
  }
  if (failure.focus == Failure::ValueCell)
    number[failure.row]->SetFocus();
  else if (failure.focus == Failure::CommandCell)
    command[failure.row]->SetFocus();
}

void TDirectoryLine::OkBtnClick(vcl::TObject*) {
  if (LineRows[0].Empty()) {
    if (!LineText.empty() && LineText[0] != '\n') {
      SetModalResult(platform::mrNone);
      platform::MessageBox("Directory Edit",
                           "To remove a directory line, press the CANCEL button on this form then the DELETE button "
                           "in the main window",
                           platform::MsgIcon::Error, platform::mbOK);
    } else {
      SetModalResult(platform::mrCancel);
    }
    return;
  }
  // Trimmed and rewritten values stay in the rows, also when a later row
  // is refused.
  std::optional<Failure> failure = CheckValues(LineRows);
  ShowRowNotes();
  if (!failure) failure = CheckOrder(LineRows);
  if (failure) {
    SetModalResult(platform::mrNone);
    Refuse(*failure);
    return;
  }
  LineText = BuildLine(LineRows);
}
