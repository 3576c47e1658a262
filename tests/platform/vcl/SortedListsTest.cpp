// Sorted line lists: a free list that keeps its lines in order and deals
// with duplicates as told, and a list box that sorts what is added to it.
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/vcl/testing/VclTesting.h"

using namespace vcl;

namespace {

using Strings = std::vector<std::string>;

TEST(CompareListText, OrdersWithoutRegardToCase) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {
      {"abc", "ABC", 0},   {"abc", "abd", -1}, {"B", "a", 1},    {"", "a", -1},
      {"555", "5551", -1}, {"9", "10", 1},     {"a_", "A_", 0},  {"Z", "[", -1},
  };
  for (const Case& c : cases) {
    const int r = CompareListText(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    const int back = CompareListText(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
  }
}

TEST(SortedStringList, AddsInOrderAndHandlesDuplicatesAsTold) {
  struct Case {
    TDuplicates duplicates;
    Strings expected;
    int indexOfSecondB;
  };
  const Case cases[] = {
      {dupIgnore, {"a", "b", "c"}, 1},
      {dupAccept, {"a", "b", "B", "c"}, 2},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.duplicates);
    EXPECT_EQ(list.Add("c"), 0);
    EXPECT_EQ(list.Add("a"), 0);
    EXPECT_EQ(list.Add("b"), 1);
    EXPECT_EQ(list.Add("B"), c.indexOfSecondB);
    EXPECT_EQ(list.ToVector(), c.expected);
  }
  TStringList strict;
  strict.SetSorted(true);
  strict.SetDuplicates(dupError);
  strict.Add("x");
  EXPECT_THROW(strict.Add("X"), std::logic_error);
  EXPECT_EQ(strict.ToVector(), (Strings{"x"}));
}

TEST(SortedStringList, KeepsItsOrderAgainstEveryWayOfAdding) {
  TStringList list;
  list.Add("delta");
  list.Add("alpha");
  list.Add("charlie");
  list.Add("alpha");
  list.SetSorted(true);  // sorting on sorts what is held; duplicates held stay
  EXPECT_EQ(list.ToVector(), (Strings{"alpha", "alpha", "charlie", "delta"}));
  list.AddStrings({"bravo", "delta", "echo", "bravo"});
  EXPECT_EQ(list.ToVector(), (Strings{"alpha", "alpha", "bravo", "charlie", "delta", "echo"}));
  list.SetText("zulu\r\nmike\r\nmike\r\n");
  EXPECT_EQ(list.ToVector(), (Strings{"mike", "zulu"}));
  EXPECT_THROW(list.Insert(0, "zz"), std::logic_error);
  EXPECT_THROW(list.Put(0, "zz"), std::logic_error);
  EXPECT_EQ(list.ToVector(), (Strings{"mike", "zulu"}));
  int at = -1;
  EXPECT_TRUE(list.Find("ZULU", at));
  EXPECT_EQ(at, 1);
  EXPECT_FALSE(list.Find("november", at));
  EXPECT_EQ(at, 1);
  list.Delete(0);
  EXPECT_EQ(list.ToVector(), (Strings{"zulu"}));
  // Unsorted again: lines go where they are put.
  list.SetSorted(false);
  list.Add("alpha");
  list.Insert(0, "zz");
  EXPECT_EQ(list.ToVector(), (Strings{"zz", "zulu", "alpha"}));
}

struct ListHost : ::testing::Test {
  platform::ScopedScriptedPrompts prompts;
  TForm form{nullptr, "Host"};
  QVBoxLayout* layout = new QVBoxLayout(&form);
  TListBox* box = new TListBox(&form, "SortedBox");
  ListHost() { layout->addWidget(box); }
  Strings Shown() const {
    Strings out;
    for (int i = 0; i < box->count(); ++i) out.push_back(box->item(i)->text().toStdString());
    return out;
  }
};

TEST_F(ListHost, SortedListBoxShowsAddedItemsInOrder) {
  box->Items().Add("555-1234");
  box->Items().Add("212-555-0100");
  box->SetItemIndex(0);
  box->SetSorted(true);  // sorts what is held; the selection stays on its item
  EXPECT_EQ(Shown(), (Strings{"212-555-0100", "555-1234"}));
  EXPECT_EQ(box->ItemIndex(), 1);
  // Added items go to their place, an equal one after the one held; the
  // shown list and Items() agree.
  EXPECT_EQ(box->Items().Add("1-800-555-0199"), 0);
  EXPECT_EQ(box->Items().Add("555-1234"), 3);
  box->Items().AddStrings({"999-0000", "300-000-0000"});
  const Strings expected{"1-800-555-0199", "212-555-0100", "300-000-0000", "555-1234", "555-1234", "999-0000"};
  EXPECT_EQ(Shown(), expected);
  EXPECT_EQ(box->Items().ToVector(), expected);
  // Insert keeps its index, as the class library's list boxes do.
  box->Items().Insert(0, "zzz");
  EXPECT_EQ(box->Items()[0], "zzz");
  // Unsorted: Add appends.
  box->SetSorted(false);
  box->Items().Add("000");
  EXPECT_EQ(box->Items()[box->Items().Count() - 1], "000");
}

}  // namespace
