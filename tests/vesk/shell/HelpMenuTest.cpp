// The Help menu's reference windows: each command opens its window modally
// over the main window and frees it when it closes.
#include "ShellFixture.h"
#include "vesk/editors/Plcerrorcodes.h"
#include "vesk/shell/Cipmap.h"
#include "vesk/shell/Cipref.h"

namespace {

class HelpMenuTest : public ShellTest {};

TEST_F(HelpMenuTest, ReferenceWindowsOpenFromTheHelpMenu) {
  TMainForm& f = Start();
  struct Case {
    vcl::TMenuItem* item;
    const char* caption;
    const char* form;
    const char* caption2;  // the window's caption
  } cases[] = {
      {f.PLCErrorCodeMenu, "PLC Error Codes", "PlcErrorCodesForm", "PLC Communications Error Codes"},
      {f.CipRefMenu, "CIP Assembly Reference", "CipRef", "CIP Assembly Reference"},
      {f.CipMapMenu, "CIP Assembly Mapping", "CipMapForm", "CIP Assembly Mapping"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(c.item->Caption(), c.caption);
    std::string caption;
    QWidget* owner = nullptr;
    modal.Queue([&](vcl::TForm& window) {
      caption = window.Caption();
      owner = window.parentWidget();
      // The window uses the main window's font.
      EXPECT_EQ(window.Font().Name(), f.Font().Name());
      window.SetModalResult(vcl::mrCancel);
    });
    const int before = modal.Shown();
    const size_t windows = f.findChildren<vcl::TForm*>().size();
    c.item->Click();
    EXPECT_EQ(modal.Shown(), before + 1);
    EXPECT_EQ(modal.LastForm(), c.form);
    EXPECT_EQ(caption, c.caption2);
    EXPECT_EQ(owner, &f);
    // Freed when it closed.
    EXPECT_EQ(f.findChildren<vcl::TForm*>().size(), windows);
  }
  EXPECT_EQ(modal.Unanswered(), 0);
  EXPECT_EQ(CipMapForm, nullptr);
  EXPECT_EQ(CipRef, nullptr);
}

}  // namespace
