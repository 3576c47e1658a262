// The PLC error code help: its fixed list, its size limits, and that it can
// only be read and closed.
#include "vesk/editors/Plcerrorcodes.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <sstream>
#include <vector>

#include "platform/vcl/testing/VclTesting.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(PlcErrorCodes, ListsBothTablesInTheirGroups) {
  const std::vector<std::string> lines = Lines(TPlcErrorCodesForm::CodesText());
  ASSERT_GE(lines.size(), 70u);
  EXPECT_EQ(lines[0], "  Modicon Error Codes ");
  EXPECT_EQ(lines[1], " \t");
  EXPECT_EQ(lines[2], " 00\t success\t");
  EXPECT_EQ(lines[8], " 06\t \"busy, rejected message\"\t");
  EXPECT_EQ(lines[10], " 08\t memory parity error\t");
  EXPECT_EQ(lines[11], " \t");
  EXPECT_EQ(lines[12], " FD\t not enough characters\t");
  EXPECT_EQ(lines[14], " FF\t no response\t");
  EXPECT_EQ(lines[15], "");
  EXPECT_EQ(lines[17], "");
  EXPECT_EQ(lines[18], "  Data Highway and DH-485 Error Codes ");
  EXPECT_EQ(lines[19], "");
  // The DF1 codes, with a separator line after 00, x8, Cx and EB.
  std::vector<std::string> codes;
  int separators = 0;
  for (size_t i = 20; i < lines.size(); ++i) {
    if (lines[i] == " \t") {
      ++separators;
      codes.push_back("|");
      continue;
    }
    codes.push_back(lines[i].substr(1, 2));
  }
  EXPECT_EQ(separators, 4);
  const std::vector<std::string> expected = {
      "00", "|",  "x2", "x3", "x4", "x5", "x6", "x7", "x8", "|",  "1x", "2x", "3x", "4x", "5x", "6x",
      "7x", "8x", "9x", "Bx", "Cx", "|",  "D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8", "D9", "DA",
      "DB", "DC", "DD", "DE", "DF", "E0", "E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9", "EA",
      "EB", "|",  "FD", "FE", "FF"};
  EXPECT_EQ(codes, expected);
  EXPECT_NE(TPlcErrorCodesForm::CodesText().find(
                " D8\t cannot complete request, situation has changed since the start of the command\t\n"),
            std::string::npos);
  EXPECT_NE(TPlcErrorCodesForm::CodesText().find(" x2\t cannot guarantee delivery, link layer\t\n"), std::string::npos);
}

TEST(PlcErrorCodes, ReadOnlyWindowHeldInWidthAndClosedByEscape) {
  vcl::testing::ModalResponder modal;
  TPlcErrorCodesForm form(nullptr);
  modal.Queue([](vcl::TForm& f) {
    auto& codes = static_cast<TPlcErrorCodesForm&>(f);
    EXPECT_EQ(codes.Caption(), "PLC Communications Error Codes");
    EXPECT_TRUE(codes.RichEdit1->ReadOnly());
    vcl::testing::ProcessEvents();
    EXPECT_EQ(codes.RichEdit1->verticalScrollBar()->value(), 0);  // opens at the top
    const std::vector<std::string> shown = codes.RichEdit1->Lines().ToVector();
    EXPECT_EQ(shown, Lines(TPlcErrorCodesForm::CodesText()));
    EXPECT_EQ(codes.width(), TPlcErrorCodesForm::ClientWidth);
    EXPECT_EQ(codes.height(), TPlcErrorCodesForm::ClientHeight);
    // Typing changes nothing.
    vcl::testing::FocusControl(codes.RichEdit1);
    vcl::testing::TypeText("xyz");
    vcl::testing::PressKey(Qt::Key_Delete);
    EXPECT_EQ(codes.RichEdit1->Lines().ToVector(), shown);
    // Outer width 476..484 with the frame, height at least 280.
    codes.resize(100, 100);
    EXPECT_EQ(codes.width() + TPlcErrorCodesForm::FrameWidth, 476);
    EXPECT_EQ(codes.height() + TPlcErrorCodesForm::FrameHeight, 280);
    codes.resize(900, 600);
    EXPECT_EQ(codes.width() + TPlcErrorCodesForm::FrameWidth, 484);
    // At the smallest height the list scrolls to its end.
    codes.resize(TPlcErrorCodesForm::ClientWidth, 100);
    vcl::testing::ProcessEvents();
    EXPECT_GT(codes.RichEdit1->verticalScrollBar()->maximum(), 0);
    vcl::testing::PressKey(Qt::Key_Escape);
  });
  EXPECT_EQ(form.ShowModal(), vcl::mrCancel);
  EXPECT_EQ(modal.Unanswered(), 0);
}

}  // namespace
