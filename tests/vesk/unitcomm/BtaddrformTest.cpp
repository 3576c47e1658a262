// The remote device dialog: the model list, the IMEI and ESN rules with
// their red ID text and messages, and the eight ID bytes and the ID text an
// accepted ID gives.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/core/Prompt.h"
#include "platform/vcl/testing/VclTesting.h"
#include "vesk/unitcomm/Btaddrform.h"

namespace {

using vcl::testing::Choose;
using vcl::testing::Click;
using vcl::testing::Retype;

const char* const kImeiMessage = "The Device ID for this model is the IMEI.\nIt must be a 15 digit number.";
const char* const kEsnMessage = "The Device ID for this model is the ESN.\nIt must be an 11 digit number.";
const char* const kEsnRangeMessage =
    "The Device ID for this model is the ESN.\n"
    "Its first 3 digits (the manufacturer code) must be 0 to 255\n"
    "and its last 8 digits (the serial number) 0 to 16777215.";

class BtAddrFormTest : public ::testing::Test {
 protected:
  // Opens the dialog on a block, types the ID, presses OK; a dialog that
  // stays open is cancelled. Returns the modal result.
  int Confirm(TBtAddrForm& form, int item, const std::string& id, bool& stayedOpen) {
    stayedOpen = false;
    modal.Queue([&](vcl::TForm&) {
      if (item >= 0) Choose(form.type_box, item);
      Retype(form.device_id, id);
      Click(form.OkBtn);
      if (form.ModalResult() == vcl::mrNone) {
        stayedOpen = true;
        EXPECT_TRUE(form.device_id->Focused());
        EXPECT_EQ(form.device_id->Font().Color(), vcl::clRed);
        Click(form.CancelBtn);
      }
    });
    return form.ShowModal();
  }
  static std::array<int, 8> Bytes(const TBtAddrForm& form) {
    std::array<int, 8> out{};
    for (int i = 0; i < 8; ++i) out[size_t(i)] = form.IdBytes[i];
    return out;
  }

  platform::ScopedScriptedPrompts prompts;
  vcl::testing::ModalResponder modal;
  vcl::ScopedRecordingHelp help;
};

TEST_F(BtAddrFormTest, TheDialogShowsTheBlocksModelAndId) {
  struct Case {
    int model;
    int item;
    const char* idShown;
  } cases[] = {{54, 6, "352099001761481"}, {60, 1, "352099001761481"}, {46, 10, "352099001761481"},
               {255, 0, ""}, {7, 0, "352099001761481"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    TBtAddrForm form(nullptr);
    form.ModelCode = c.model;
    form.DeviceIdText = "352099001761481";
    form.BlockNumber = 17;
    modal.Queue([&](vcl::TForm&) {
      EXPECT_EQ(form.Caption(), "Remote Device");
      EXPECT_EQ(form.block_num->Text(), "17");
      EXPECT_FALSE(form.block_num->Enabled());
      EXPECT_EQ(form.type_box->ItemIndex(), c.item);
      EXPECT_EQ(form.device_id->Text(), c.idShown);
      Click(form.CancelBtn);
    });
    EXPECT_EQ(form.ShowModal(), vcl::mrCancel);
    EXPECT_EQ(form.ModelCode, c.model) << "Cancel leaves the members alone";
  }
}

TEST_F(BtAddrFormTest, AnAcceptedIdGivesItsBytesAndText) {
  struct Case {
    const char* name;
    int item;  // type_box item chosen
    const char* typed;
    int model;
    std::array<int, 8> bytes;
    const char* text;
  } cases[] = {
      // 352099001761481 is 0x0001403B6FECFEC9; the first byte of any
      // 15-digit number is 0.
      {"an IMEI typed in groups", 6, " 35 209900 176148 1 ", 54, {0, 1, 64, 59, 111, 236, 254, 201}, "352099001761481"},
      {"the largest IMEI", 9, "999999999999999", 44, {0, 3, 141, 126, 164, 198, 127, 255}, "999999999999999"},
      {"an ESN", 1, "12312345678", 60, {0, 0, 0, 0, 123, 0xBC, 0x61, 0x4E}, "123 12345678"},
      {"an ESN with leading zeros", 7, "001 00000042", 56, {0, 0, 0, 0, 1, 0, 0, 42}, "001 00000042"},
      {"the largest ESN", 8, "25516777215", 42, {0, 0, 0, 0, 255, 255, 255, 255}, "255 16777215"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBtAddrForm form(nullptr);
    form.ModelCode = 255;
    bool stayedOpen = false;
    EXPECT_EQ(Confirm(form, c.item, c.typed, stayedOpen), vcl::mrOk);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(form.ModelCode, c.model);
    EXPECT_EQ(Bytes(form), c.bytes);
    EXPECT_EQ(form.DeviceIdText, c.text);
  }
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

TEST_F(BtAddrFormTest, AWrongIdIsRefusedAndNothingIsStored) {
  struct Case {
    const char* name;
    int item;
    const char* typed;
    const char* message;
  } cases[] = {
      {"an IMEI with a letter", 6, "35209900176148x", kImeiMessage},
      {"an IMEI with a letter, IP-4400", 9, "3520990017a1481", kImeiMessage},
      {"an ESN for an IMEI model", 9, "12312345678", kImeiMessage},
      {"a short ESN", 1, "1231234567", kEsnMessage},
      {"an IMEI for an ESN model", 2, "352099001761481", kEsnMessage},
      {"an ESN with a letter", 1, "1231234567x", kEsnMessage},
      // The parts of an ESN fill one byte and three bytes: too large a part
      // is refused, never cut, with a message that names the ranges.
      {"a manufacturer code above 255", 3, "25612345678", kEsnRangeMessage},
      {"a serial number above 16777215", 4, "12316777216", kEsnRangeMessage},
      {"both parts too large, typed with blanks", 7, "999 9999 9999", kEsnRangeMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.Clear();
    TBtAddrForm form(nullptr);
    form.ModelCode = 61;
    for (int i = 0; i < 8; ++i) form.IdBytes[i] = i + 1;
    form.DeviceIdText = "005 00000001";
    bool stayedOpen = false;
    EXPECT_EQ(Confirm(form, c.item, c.typed, stayedOpen), vcl::mrCancel);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(prompts.MessageCount(), 1u);
    EXPECT_EQ(prompts.Messages()[0].caption, "Device ID Edit");
    EXPECT_EQ(prompts.Messages()[0].text, c.message);
    EXPECT_EQ(prompts.Messages()[0].icon, platform::MsgIcon::Error);
    EXPECT_EQ(Bytes(form), (std::array<int, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(form.DeviceIdText, "005 00000001");
  }
}

TEST_F(BtAddrFormTest, UnusedClosesWithWhateverTheIdHolds) {
  TBtAddrForm form(nullptr);
  form.ModelCode = 54;
  for (int i = 0; i < 8; ++i) form.IdBytes[i] = 9;
  form.DeviceIdText = "352099001761481";
  bool stayedOpen = false;
  EXPECT_EQ(Confirm(form, 0, "not a number", stayedOpen), vcl::mrOk);
  EXPECT_EQ(form.ModelCode, 255);
  EXPECT_EQ(form.DeviceIdText, " - ");
  EXPECT_EQ(Bytes(form), (std::array<int, 8>{9, 9, 9, 9, 9, 9, 9, 9}));
}

TEST_F(BtAddrFormTest, TheIdTurnsRedWhileItBreaksTheModelsRule) {
  TBtAddrForm form(nullptr);
  form.ModelCode = 42;
  form.DeviceIdText = "123 12345678";
  modal.Queue([&](vcl::TForm&) {
    auto colour = [&] { return form.device_id->Font().Color(); };
    Choose(form.type_box, 9);  // IP-4400 takes an IMEI
    EXPECT_EQ(colour(), vcl::clRed);
    Choose(form.type_box, 8);  // DI-4200 takes an ESN
    EXPECT_EQ(colour(), vcl::clWindowText);
    // The check follows every key.
    Retype(form.device_id, "2561234567");
    EXPECT_EQ(colour(), vcl::clRed);
    vcl::testing::TypeText("8");
    EXPECT_EQ(colour(), vcl::clRed) << "a manufacturer code above 255";
    Retype(form.device_id, "255 1234 5678");
    EXPECT_EQ(colour(), vcl::clWindowText);
    // Enter moves on to OK.
    vcl::testing::PressKey(Qt::Key_Return);
    EXPECT_TRUE(form.OkBtn->Focused());
    Click(form.CancelBtn);
  });
  form.ShowModal();
  EXPECT_EQ(modal.Unanswered(), 0);
}

}  // namespace
