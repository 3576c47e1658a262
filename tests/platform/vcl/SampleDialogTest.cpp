// A small dialog written on the layer the way the editors' dialogs are:
// controls by name, handlers bound as member functions, change handlers that
// act only while their control has the focus, an OK that refuses with a
// message and keeps the dialog open.
#include <QFormLayout>
#include <gtest/gtest.h>

#include "platform/vcl/testing/VclTesting.h"

using namespace vcl;
using namespace vcl::testing;

namespace {

struct GroupRecord {
  std::string name = "Group 1";
  int shortTimer = 5;
  std::string ackCode = "123";
  int directory = 0;
};

class TGroupDialog : public TForm {
 public:
  TGroupDialog(QWidget* owner, GroupRecord& record) : TForm(owner, "GroupDialog"), record_(record) {
    auto* l = new QFormLayout(this);
    GroupNameEdit = new TEdit(this, "GroupNameEdit");
    GroupNameEdit->SetMaxLength(16);
    GroupShortTimerEdit = new TEdit(this, "GroupShortTimerEdit");
    GroupShortTimerEdit->SetMaxLength(3);
    GroupAckCodeEdit = new TEdit(this, "GroupAckCodeEdit");
    GroupAckCodeEdit->SetCharCase(ecUpperCase);
    GroupAckCodeEdit->SetMaxLength(7);
    DirSelShift1 = new TComboBox(this, "DirSelShift1");
    for (int i = 1; i <= 32; ++i) DirSelShift1->Items().Add("Dir " + std::to_string(i));
    OkBtn = new TButton(this, "OkBtn", "OK");
    CancelBtn = new TButton(this, "CancelBtn", "Cancel");
    OkBtn->SetModalResult(mrOk);
    CancelBtn->SetModalResult(mrCancel);
    CancelBtn->SetCancel(true);
    AddRow(l, "NameLabel", "Group &Name", GroupNameEdit);
    AddRow(l, "ShortTimerLabel", "&Short Timer:", GroupShortTimerEdit);
    AddRow(l, "AckLabel", "&Acknowledge:", GroupAckCodeEdit);
    AddRow(l, "DirSelLabel1", "Shift &1", DirSelShift1);
    l->addRow(OkBtn, CancelBtn);

    OnShow = Bind(this, &TGroupDialog::FormShow);
    GroupNameEdit->OnChange = Bind(this, &TGroupDialog::GroupNameEditChange);
    GroupShortTimerEdit->OnExit = Bind(this, &TGroupDialog::GroupShortTimerEditExit);
    DirSelShift1->OnChange = Bind(this, &TGroupDialog::DirSelShift1Change);
    OkBtn->OnClick = Bind(this, &TGroupDialog::OkBtnClick);
  }

  void FormShow(TObject*) {
    GroupNameEdit->SetText(record_.name);
    GroupShortTimerEdit->SetText(std::to_string(record_.shortTimer));
    GroupAckCodeEdit->SetText(record_.ackCode);
    DirSelShift1->SetItemIndex(record_.directory);
  }
  void GroupNameEditChange(TObject*) {
    if (!GroupNameEdit->Focused()) return;  // filled by FormShow
    record_.name = GroupNameEdit->Text();
    ++stores;
  }
  void GroupShortTimerEditExit(TObject*) {
    int v = 0;
    GroupShortTimerEdit->Font().SetColor(Timer(v) ? clWindowText : clRed);
  }
  void DirSelShift1Change(TObject*) { record_.directory = DirSelShift1->ItemIndex(); }
  void OkBtnClick(TObject*) {
    SetModalResult(mrNone);
    int v = 0;
    if (!Timer(v)) {
      platform::MessageBox("Number Edit", "Value cannot be greater than 255", platform::MsgIcon::Error);
      GroupShortTimerEdit->SetFocus();
      return;
    }
    record_.shortTimer = v;
    record_.ackCode = GroupAckCodeEdit->Text();
    SetModalResult(mrOk);
  }

  TEdit *GroupNameEdit, *GroupShortTimerEdit, *GroupAckCodeEdit;
  TComboBox* DirSelShift1;
  TButton *OkBtn, *CancelBtn;
  int stores = 0;

 private:
  void AddRow(QFormLayout* l, const std::string& name, const std::string& caption, TControl* c) {
    auto* label = new TLabel(this, name, caption);
    label->SetFocusControl(c);
    l->addRow(label, c->Widget());
  }
  bool Timer(int& v) const {
    try {
      v = std::stoi(GroupShortTimerEdit->Text());
    } catch (...) {
      return false;
    }
    return v >= 1 && v <= 255;
  }
  GroupRecord& record_;
};

TEST(SampleDialog, EditsARecordTheWayTheEditorsDialogsDo) {
  platform::ScopedScriptedPrompts prompts;
  ModalResponder modal;
  GroupRecord record;
  TGroupDialog dlg(nullptr, record);
  modal.Queue([&](TForm& f) {
    EXPECT_EQ(dlg.stores, 0);  // filling the controls stored nothing
    Retype(Find<TEdit>(&f, "GroupNameEdit"), "Night crew");
    Retype(Find<TEdit>(&f, "GroupShortTimerEdit"), "256");
    Type(Find<TEdit>(&f, "GroupAckCodeEdit"), "a#");
    EXPECT_EQ(dlg.GroupShortTimerEdit->Font().Color(), clRed);  // coloured when left
    Choose(Find<TComboBox>(&f, "DirSelShift1"), "Dir 4");
    Click(Find(&f, "OkBtn"));
    EXPECT_EQ(f.ModalResult(), mrNone);
    EXPECT_EQ(f.ActiveControl(), dlg.GroupShortTimerEdit);
    PressKey(Qt::Key_Backspace);
    Click(Find(&f, "OkBtn"));
  });
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_EQ(record.name, "Night crew");
  EXPECT_EQ(record.shortTimer, 25);
  EXPECT_EQ(record.ackCode, "123A#");
  EXPECT_EQ(record.directory, 3);
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "Number Edit");

  // Escape is Cancel: what only OK stores stays as it was; the name, which
  // its change handler stores, follows the typing.
  GroupRecord before = record;
  modal.Queue([&](TForm&) {
    Retype(dlg.GroupShortTimerEdit, "9");
    Retype(dlg.GroupNameEdit, "changed");
    PressKey(Qt::Key_Escape);
  });
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
  EXPECT_EQ(record.name, "changed");
  EXPECT_EQ(record.shortTimer, before.shortTimer);
  EXPECT_EQ(modal.Unanswered(), 0);
}

}  // namespace
