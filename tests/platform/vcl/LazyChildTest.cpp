// A child control built on first use: when it is built, and where Tab
// reaches it once built.
#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/core/Prompt.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/LazyChild.h"
#include "platform/vcl/LazyForm.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/testing/VclTesting.h"

using namespace vcl;
using namespace vcl::testing;

namespace {

using Names = std::vector<std::string>;

// A page with controls of every kind Tab treats differently: edits, an
// editable list (its edit passes the focus on), a list box (a scrolled view
// whose inside passes the focus on) on a sheet of a page control with its
// tab bar, a button, and controls that take no focus.
TPanel* MakePage(QWidget* parent, const std::string& name) {
  auto* page = new TPanel(parent, name);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new TLabel(page, name + "Label", name));
  layout->addWidget(new TEdit(page, name + "Edit1"));
  layout->addWidget(new TComboBox(page, name + "Combo", csDropDown));
  auto* tabs = new TPageControl(page, name + "Tabs");
  auto* sheet = new TTabSheet(tabs, name + "Sheet1", "One");
  auto* inner = new QVBoxLayout(sheet);
  inner->addWidget(new TCheckBox(sheet, name + "Check"));
  inner->addWidget(new TListBox(sheet, name + "List"));
  new TTabSheet(tabs, name + "Sheet2", "Two");
  layout->addWidget(tabs);
  layout->addWidget(new TButton(page, name + "Button", "Go"));
  return page;
}

// A form: an edit, a box with an edit, two pages (built with the others, or
// later: the second first), and a last edit.
struct PageForm {
  explicit PageForm(bool late) : form(nullptr, late ? "LateForm" : "EarlyForm") {
    auto* layout = new QHBoxLayout(&form);
    layout->addWidget(new TEdit(&form, "First"));
    auto* box = new TGroupBox(&form, "Box", "Box");
    (new QVBoxLayout(box))->addWidget(new TEdit(box, "BoxEdit"));
    layout->addWidget(box);
    if (late) {
      pageA.SetBuilder(
          &form, [this] { return MakePage(&form, "A"); }, [layout](TPanel* p) { layout->insertWidget(2, p); });
      pageB.SetBuilder(
          &form, [this] { return MakePage(&form, "B"); },
          [layout](TPanel* p) { layout->insertWidget(layout->count() - 1, p); });
    } else {
      layout->addWidget(MakePage(&form, "A"));
      layout->addWidget(MakePage(&form, "B"));
    }
    layout->addWidget(new TEdit(&form, "Last"));
    if (late) {
      pageB->Show();
      pageA->Show();
    }
  }
  TForm form;
  LazyChild<TPanel> pageA, pageB;
};

// The controls Tab visits from the first edit, one round.
Names TabRound(TForm& form, bool backwards) {
  ShowForm(form);
  FocusControl(Find<TEdit>(&form, "First"));
  Names names;
  for (int i = 0; i < 20; ++i) {
    QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : form.focusWidget();
    names.push_back(w ? w->objectName().toStdString() : "(none)");
    PressTab(backwards);
  }
  return names;
}

TEST(LazyChild, BuildsOnceOnFirstUse) {
  platform::ScopedScriptedPrompts prompts;
  TForm form(nullptr, "Owner");
  int built = 0;
  LazyChild<TEdit> edit;
  TEdit* seenByPrepare = nullptr;
  edit.SetBuilder(
      &form,
      [&] {
        ++built;
        return new TEdit(&form, "Later");
      },
      [&](TEdit*) { seenByPrepare = edit.Built(); });
  EXPECT_EQ(edit.Built(), nullptr);
  EXPECT_EQ(built, 0);
  edit->SetText("x");
  ASSERT_NE(edit.Built(), nullptr);
  EXPECT_EQ(seenByPrepare, edit.Built());  // prepare may use the member
  TEdit* same = edit;
  EXPECT_EQ(same, edit.Built());
  EXPECT_EQ(built, 1);
  // A member that stopped building stays unbuilt.
  LazyChild<TEdit> stopped;
  stopped.SetBuilder(&form, [&] { return new TEdit(&form, "Never"); });
  stopped.StopBuilding();
  EXPECT_EQ(stopped.get(), nullptr);
}

TEST(LazyChild, TabReachesLatePagesWhereEarlyOnesWouldBe) {
  platform::ScopedScriptedPrompts prompts;
  for (bool backwards : {false, true}) {
    SCOPED_TRACE(backwards ? "Shift+Tab" : "Tab");
    PageForm early(false), late(true);
    const Names expected = TabRound(early.form, backwards);
    // The round passes through both pages and comes back to the first edit.
    for (const char* name : {"AList", "AButton", "BEdit1", "BButton", "Last"})
      EXPECT_NE(std::find(expected.begin(), expected.end(), name), expected.end()) << name;
    EXPECT_EQ(std::count(expected.begin(), expected.end(), "First"), 2);
    EXPECT_EQ(TabRound(late.form, backwards), expected);
  }
}

}  // namespace

// A program-wide form pointer made on its first reading: every way of
// reading it makes the form once; Built() and assigning make nothing.
TEST(LazyForm, MakesItsFormOnTheFirstReadingOnly) {
  struct Reading {
    const char* name;
    std::function<TForm*(const LazyForm<TForm>&)> read;
  };
  const Reading readings[] = {
      {"pointer", [](const LazyForm<TForm>& f) -> TForm* { return f; }},
      {"member", [](const LazyForm<TForm>& f) { return f->Visible() ? nullptr : f.get(); }},
      {"comparison", [](const LazyForm<TForm>& f) { return f != nullptr ? f.get() : nullptr; }},
  };
  for (const Reading& r : readings) {
    SCOPED_TRACE(r.name);
    TForm made(nullptr, "Made");
    int builds = 0;
    LazyForm<TForm> pointer;
    pointer.SetBuilder([&] {
      ++builds;
      return &made;
    });
    EXPECT_EQ(pointer.Built(), nullptr);
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(r.read(pointer), &made);
    EXPECT_EQ(r.read(pointer), &made);
    EXPECT_EQ(builds, 1);
  }
  // A form (or nullptr) assigned before the first reading replaces the
  // builder, which then never runs.
  TForm other(nullptr, "Other");
  int builds = 0;
  LazyForm<TForm> pointer;
  pointer.SetBuilder([&] {
    ++builds;
    return &other;
  });
  pointer = nullptr;
  EXPECT_EQ(static_cast<TForm*>(pointer), nullptr);
  pointer = &other;
  EXPECT_EQ(pointer.Built(), &other);
  EXPECT_EQ(builds, 0);
}
