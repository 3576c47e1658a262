// The PLC bit dialog on the edit copy: the three functions and what the
// block allows, the comm-watch value by protocol, the two editors of the
// on code, and the OK chain.
#include <functional>
#include <memory>

#include "EditorsFixture.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"
#include "vesk/editors/Pointformcoil.h"

namespace {

using namespace PointTypes;
using vcl::testing::Choose;
using vcl::testing::Click;
using vcl::testing::FocusControl;
using vcl::testing::Retype;

constexpr int Index = 40, Block = Index / 16;
// Block protocols: masters poll (and count failures), slaves wait.
constexpr int RtuMaster = 8, TcpSlave = 129, TcpMaster = 137, RtuSlave = 0, NoProtocol = 255;

class PointFormCoilTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    table::Block(Block).Kind = BlockKinds::Bit;
    table::Block(Block).Protocol = TcpSlave;
  }
  // The edit copy as a point of the type (a coil output with coil set).
  TPointFormCoil& Open(int type, bool coil = false) {
    EditAlarm->SetType(type, Index, 0);
    EditAlarm->KindFlag = coil ? 1 : 0;
    return Show();
  }
  TPointFormCoil& Show() {
    form.reset();
    form = std::make_unique<TPointFormCoil>(nullptr);
    form->PointIndex = Index;
    vcl::testing::ShowForm(*form);
    return *form;
  }
  AlarmDbaseObject& point() { return *EditAlarm; }
  std::unique_ptr<TPointFormCoil> form;
};

TEST_F(PointFormCoilTest, EachFunctionShowsItsControls) {
  const struct {
    const char* function;
    int type;
    bool coil;
    bool level, format, codes, watch;
    int help;
  } cases[] = {
      {"Digital Input", PlcBit, false, true, true, false, false, 814},
      {"Coil Output", PlcBit, true, false, false, true, false, 815},
      {"CommWatch", PlcBitWatch, false, false, true, false, true, 816},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    TPointFormCoil& f = Open(c.type, c.coil);
    EXPECT_EQ(f.type_box->Text(), c.function);
    EXPECT_EQ(f.polarity_box->Visible(), c.level);
    EXPECT_EQ(f.polarity_label->Visible(), c.level);
    EXPECT_EQ(f.latching->Visible(), c.format);
    EXPECT_EQ(f.dtmf_box->Visible(), c.codes);
    EXPECT_EQ(f.calibration_box->Visible(), c.watch);
    EXPECT_TRUE(f.tx_dtmf->Visible());
    Click(f.HelpBtn);
    EXPECT_EQ(help.Topics().back(), c.help);
  }
}

TEST_F(PointFormCoilTest, CommWatchCountsPollFailuresOfMasterProtocols) {
  const struct {
    int protocol;
    const char* label;
    bool scale;
  } cases[] = {
      {TcpMaster, "Poll Fail Count:", false}, {RtuMaster, "Poll Fail Count:", false},
      {NoProtocol, "Poll Fail Count:", false}, {TcpSlave, "Timeout:", true},
      {RtuSlave, "Timeout:", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.protocol);
    table::Block(Block).Protocol = c.protocol;
    EditAlarm->SetType(PlcBitWatch, Index, 0);
    point().HighLimit = 3;
    TPointFormCoil& f = Show();
    EXPECT_EQ(f.CommWatch.commwatch_label->Caption(), c.label);
    EXPECT_EQ(f.CommWatch.commwatch_edit->Text(), "3");
    EXPECT_EQ(f.CommWatch.m_scale_s->Visible(), c.scale);
    EXPECT_EQ(f.CommWatch.m_scale_m->Visible(), c.scale);
    EXPECT_EQ(f.CommWatch.commwatch_scale_label->Visible(), c.scale);
  }
}

TEST_F(PointFormCoilTest, FunctionChoiceFollowsWhatTheBlockAllows) {
  const char* const bitArray =
      "Coils accessed through a bit array cannot be configured as an output.\n"
      "To allow DTMF control, change the block type using the [Block Addresses] tab on the P1 or P2 module\n";
  const char* const analog =
      "All 16 alarms in this block must be the same type (Analog or Digital).\n"
      "Change the block type using the [Block Addresses] tab on the P1 or P2 module\n";
  const struct {
    const char* name;
    int type;
    bool coil;
    int blockKind;
    const char* chosen;
    int typeAfter, kindFlagAfter;
    const char* shown;
    const char* caption;  // "" for no message
    const char* message;
  } cases[] = {
      {"coil in a bit block", PlcBit, false, BlockKinds::Bit, "Coil Output", PlcBit, 1, "Coil Output", "", ""},
      {"coil in a bit array", PlcBit, false, BlockKinds::BitArray, "Coil Output", PlcBit, 0, "Digital Input",
       "Function Change", bitArray},
      {"analog from a coil", PlcBit, true, BlockKinds::Bit, "Analog", PlcBit, 0, "Digital Input", "Block Type Change",
       analog},
      {"analog from a comm watch", PlcBitWatch, false, BlockKinds::Bit, "Analog", PlcBitWatch, 0, "CommWatch",
       "Block Type Change", analog},
      {"comm watch", PlcBit, true, BlockKinds::Bit, "CommWatch", PlcBitWatch, 0, "CommWatch", "", ""},
      {"digital input", PlcBitWatch, false, BlockKinds::Bit, "Digital Input", PlcBit, 0, "Digital Input", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    table::Block(Block).Kind = c.blockKind;
    TPointFormCoil& f = Open(c.type, c.coil);
    prompts.Clear();
    Choose(f.type_box, c.chosen);
    EXPECT_EQ(point().PointType, c.typeAfter);
    EXPECT_EQ(point().KindFlag, c.kindFlagAfter);
    EXPECT_EQ(f.type_box->Text(), c.shown);
    EXPECT_EQ(LastCaption(), c.caption);
    EXPECT_EQ(LastMessage(), c.message);
    if (*c.caption) {
      EXPECT_EQ(prompts.Messages().back().icon, platform::MsgIcon::Error);
    }
  }
}

TEST_F(PointFormCoilTest, BothCodeEditsSetTheOnCodeWithoutShowingTheOthersChange) {
  EditAlarm->SetType(PlcBit, Index, 0);
  point().KindFlag = 1;
  point().TxCode = "1";
  TPointFormCoil& f = Show();
  EXPECT_EQ(f.tx_dtmf->Text(), "1");
  EXPECT_EQ(f.dtmf_on->Text(), "1");
  vcl::testing::Type(f.dtmf_on, "2");
  EXPECT_EQ(point().TxCode, "12");
  EXPECT_EQ(f.tx_dtmf->Text(), "1");
  vcl::testing::Type(f.tx_dtmf, "3");
  EXPECT_EQ(point().TxCode, "13");
  EXPECT_EQ(f.dtmf_on->Text(), "12");
  // Leaving keeps the text as typed: a blank is refused, not trimmed.
  f.dtmf_off->SetText(" 4");
  FocusControl(f.dtmf_off);
  FocusControl(f.tag);
  EXPECT_EQ(f.dtmf_off->Text(), " 4");
  EXPECT_EQ(f.dtmf_off->Font().Color(), vcl::clRed);
  EXPECT_EQ(point().OffCode, "");
}

TEST_F(PointFormCoilTest, AlarmLevelAndCommWatchValueAreStoredAsTheyAreLeft) {
  TPointFormCoil& f = Open(PlcBit);
  EXPECT_EQ(f.polarity_box->Text(), "1");
  Choose(f.polarity_box, "0");
  EXPECT_EQ(point().Polarity, 1);
  Choose(f.polarity_box, "1");
  EXPECT_EQ(point().Polarity, 0);

  EditAlarm->SetType(PlcBitWatch, Index, 0);
  point().HighLimit = 9;
  Show();
  for (const char* refused : {"0", "70000"}) {
    Retype(form->CommWatch.commwatch_edit, refused);
    FocusControl(form->tag);
    EXPECT_EQ(form->CommWatch.commwatch_edit->Font().Color(), vcl::clRed);
    EXPECT_EQ(point().HighLimit, 9);
  }
  Click(form->OkBtn);
  EXPECT_EQ(form->ModalResult(), vcl::mrNone);
  EXPECT_EQ(LastMessage(), "Value cannot be greater than 65535");
  EXPECT_EQ(form->ActiveControl(), form->CommWatch.commwatch_edit);
  Retype(form->CommWatch.commwatch_edit, "20");
  Click(form->CommWatch.m_scale_m);
  FocusControl(form->tag);
  EXPECT_EQ(point().HighLimit, 20);
  EXPECT_EQ(point().Decimals, 2);
}

TEST_F(PointFormCoilTest, OkChain) {
  const struct {
    const char* name;
    int type;
    bool coil, allowed;
    std::function<void(TPointFormCoil&)> prepare;
    std::vector<int> answers;
    int result;
    std::vector<std::string> messages;
    const char* focus;
  } cases[] = {
      {"second comm watch of the block", PlcBitWatch, false, false, nullptr, {}, vcl::mrNone,
       {"Only one alarm of this type is allowed per block."}, "type_box"},
      {"the block's own comm watch", PlcBitWatch, false, true, nullptr, {}, vcl::mrOk, {}, ""},
      {"comm watch with a wrong code", PlcBitWatch, false, true, [](TPointFormCoil& f) { f.tx_dtmf->SetText("*E"); },
       {}, vcl::mrNone, {"'E' is not a valid DTMF character"}, "tx_dtmf"},
      {"digital input with a wrong code", PlcBit, false, true, [](TPointFormCoil& f) { f.tx_dtmf->SetText("E"); },
       {}, vcl::mrNone, {"'E' is not a valid DTMF character"}, "tx_dtmf"},
      {"coil with a wrong off code", PlcBit, true, true, [](TPointFormCoil& f) { f.dtmf_off->SetText("5E"); }, {},
       vcl::mrNone, {"'E' is not a valid DTMF character"}, "dtmf_off"},
      {"coil without codes asks twice", PlcBit, true, true, nullptr, {vcl::mrNo, vcl::mrNo}, vcl::mrOk,
       {"On Code is empty.\nDo you want to change it?", "Off Code is empty.\nDo you want to change it?"}, ""},
      {"coil without an off code, to change", PlcBit, true, true, [](TPointFormCoil&) { EditAlarm->TxCode = "7"; },
       {vcl::mrYes}, vcl::mrNone, {"Off Code is empty.\nDo you want to change it?"}, "dtmf_off"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditAlarm->SetType(c.type, Index, 0);
    point().KindFlag = c.coil ? 1 : 0;
    point().GroupEnable = 1;
    TPointFormCoil& f = Show();
    f.CommWatchAllowed = c.allowed;
    if (c.prepare) c.prepare(f);
    EXPECT_EQ(Press(f.OkBtn, c.answers), c.messages);
    EXPECT_EQ(f.ModalResult(), c.result);
    if (*c.focus) {
      EXPECT_EQ(FocusName(f), c.focus);
    }
  }
}

}  // namespace
