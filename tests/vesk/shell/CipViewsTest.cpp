// The EtherNet/IP assembly map and reference views: the tree of the
// assemblies the database uses, the rows of the selected assembly, the
// coloured blocks and the fixed reference table.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/testing/VclTesting.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"
#include "vesk/shell/Cipmap.h"
#include "vesk/shell/Cipref.h"

namespace {

constexpr int Bit = 0, Analog = 1;

class CipViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainForm->ResetEditorState();
    CreateDatabase();
    DefaultDatabase();
    DecodeDatabase();
    // The names as a database file gives them: padded with blanks to their
    // 16 places. The views show them without the padding.
    for (int p = 0; p < 512; ++p) {
      table::Point(p).Name = "Point " + std::to_string(p);
      table::Point(p).Name.resize(16, ' ');
    }
  }
  void TearDown() override {
    map.reset();
    DestroyDatabase();
  }
  static void CipBlock(int b, int instance, int kind) {
    table::Block(b).SetDefaults(b, 1, kind, 134);
    table::Block(b).FileNumber = instance;
  }
  // The map as the menu opens it, shown; preselected as the P2 page does.
  TCipMapForm& Shown(int preselected = 0) {
    map = std::make_unique<TCipMapForm>(nullptr);
    map->PreselectedAssembly = preselected;
    vcl::testing::ShowForm(*map);
    return *map;
  }
  // The texts of the tree, each indented by its level.
  static std::vector<std::string> Tree(TCipMapForm& m) {
    std::vector<std::string> out;
    for (int i = 0; i < m.AssemblyListTreeView->topLevelItemCount(); ++i) {
      auto* root = static_cast<vcl::TTreeNode*>(m.AssemblyListTreeView->topLevelItem(i));
      out.push_back(root->Text());
      for (int c = 0; c < root->Count(); ++c) out.push_back("  " + root->Item(c)->Text());
    }
    return out;
  }
  static vcl::TTreeNode* Node(TCipMapForm& m, const std::string& text) {
    for (QTreeWidgetItem* item : m.AssemblyListTreeView->findItems(QString::fromStdString(text),
                                                                    Qt::MatchExactly | Qt::MatchRecursive))
      return static_cast<vcl::TTreeNode*>(item);
    return nullptr;
  }
  // The user clicks the node.
  static void Select(TCipMapForm& m, const std::string& text) {
    vcl::TTreeNode* node = Node(m, text);
    ASSERT_NE(node, nullptr) << text;
    const QPoint p = m.AssemblyListTreeView->viewport()->mapTo(
        m.AssemblyListTreeView, m.AssemblyListTreeView->visualItemRect(node).center());
    vcl::testing::ClickAt(m.AssemblyListTreeView, p.x(), p.y());
  }
  static std::vector<std::string> Row(TCipMapForm& m, int r) {
    return {m.AssemblyGrid->Cells(0, r), m.AssemblyGrid->Cells(1, r), m.AssemblyGrid->Cells(2, r)};
  }

  vcl::testing::ModalResponder modal;
  std::unique_ptr<TCipMapForm> map;
};

TEST_F(CipViewsTest, DatabaseWithoutEtherNetIpBlocksListsNoOutputAssembly) {
  table::General().CipAssembly = 101;
  TCipMapForm& m = Shown();
  EXPECT_EQ(m.Caption(), "CIP Assembly Mapping");
  EXPECT_EQ(Tree(m), (std::vector<std::string>{"Input Assembly", "  Assy 101", "Config Assembly", "  Assy 102",
                                                "Output Assembly"}));
  // The first node is selected when the view is shown: a root shows nothing.
  EXPECT_EQ(m.AssemblyListTreeView->Selected(), Node(m, "Input Assembly"));
  EXPECT_FALSE(m.AssyGridPanel->Visible());
  EXPECT_FALSE(m.AssyDescrGroupBox->Visible());
  EXPECT_EQ(m.InputAssemblyEdit->Text(), "101");
  EXPECT_EQ(m.InputSizeEdit->Text(), "16");
  EXPECT_EQ(m.ConfigAssemblyEdit->Text(), "102");
  EXPECT_EQ(m.ConfigSizeEdit->Text(), "10");

  Select(m, "Assy 101");
  ASSERT_TRUE(m.AssyGridPanel->Visible());
  EXPECT_TRUE(m.AssyDescrGroupBox->Visible());
  EXPECT_EQ(m.AssyDescrGroupBox->Caption(), "Assembly 101 Properties");
  EXPECT_EQ(m.Description[0]->Caption(), "16 INT");
  EXPECT_EQ(m.Description[1]->Caption(), "provides basic run-time status");
  EXPECT_EQ(m.AssemblyGrid->RowCount(), 21);
  EXPECT_EQ(Row(m, 0), (std::vector<std::string>{"data [0]", "Input Supply", "0 to 4095 (0.0 to 30.0V)"}));
  EXPECT_EQ(m.OutputAssemblyEdit->Text(), "");

  Select(m, "Assy 102");
  EXPECT_EQ(m.AssemblyGrid->RowCount(), 10);
  EXPECT_EQ(Row(m, 9), (std::vector<std::string>{"data [9]", "reserved", "not defined"}));
  EXPECT_EQ(m.Description[0]->Caption(), "reserved for future use");

  Select(m, "Input Assembly");
  EXPECT_FALSE(m.AssyGridPanel->Visible());
  EXPECT_FALSE(m.AssyDescrGroupBox->Visible());
}

TEST_F(CipViewsTest, FixedIntAssemblyListsThePointsOfItsBlocks) {
  CipBlock(3, 201, Analog);
  CipBlock(9, 316, Bit);
  TCipMapForm& m = Shown();
  EXPECT_EQ(Tree(m), (std::vector<std::string>{"Input Assembly", "  Assy 110", "Config Assembly", "  Assy 102",
                                                "Output Assembly", "  Assy 201", "  Assy 316"}));
  Select(m, "Assy 201");
  ASSERT_EQ(m.AssemblyGrid->RowCount(), 16);
  for (int r = 0; r < 16; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(m.AssemblyGrid->Cells(0, r), "data [" + std::to_string(r) + "]");
    EXPECT_EQ(m.AssemblyGrid->Cells(1, r), "Point " + std::to_string(48 + r));
    EXPECT_EQ(m.AssemblyGrid->Cells(2, r), table::Point(48 + r).RangeText().size() < 3
                                               ? "not defined"
                                               : table::Point(48 + r).RangeText());
  }
  EXPECT_EQ(m.OutputAssemblyEdit->Text(), "201");
  EXPECT_EQ(m.OutputSizeEdit->Text(), "16");
  EXPECT_EQ(m.Description[1]->Caption(), "16 INT alarms");
  for (int b = 0; b < 32; ++b) EXPECT_EQ(m.BlockTxt[b]->Color(), b == 3 ? vcl::clMoneyGreen : vcl::clWhite) << b;
  EXPECT_EQ(m.BlockTxt[3]->Caption(), "  Block 3");
}

TEST_F(CipViewsTest, AssemblyWithoutBlocksReadsUnusedInRed) {
  CipBlock(0, 401, Analog);  // block 0 never counts for a fixed assembly
  TCipMapForm& m = Shown();
  m.FillAssemblyGrid(205);
  ASSERT_EQ(m.AssemblyGrid->RowCount(), 32);
  EXPECT_EQ(Row(m, 31), (std::vector<std::string>{"data [31]", "unused", "not defined"}));
  m.AssyGridPanel->SetVisible(true);
  m.AssemblyGrid->SetRow(5);
  vcl::testing::ProcessEvents();
  // The name cell of an unused row is written in red.
  const QImage image = m.AssemblyGrid->viewport()->grab().toImage();
  auto redPixels = [&image](const vcl::TRect& cell) {
    int red = 0;
    for (int y = cell.Top; y < cell.Bottom; ++y)
      for (int x = cell.Left; x < cell.Right; ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
      }
    return red;
  };
  EXPECT_GT(redPixels(m.AssemblyGrid->CellRect(1, 0)), 5);
  EXPECT_EQ(redPixels(m.AssemblyGrid->CellRect(0, 0)), 0);
  EXPECT_EQ(redPixels(m.AssemblyGrid->CellRect(2, 0)), 0);
}

TEST_F(CipViewsTest, BoolAssemblyStopsAtTheLastPoint) {
  CipBlock(20, 316, Bit);
  CipBlock(21, 316, Bit);
  TCipMapForm& m = Shown();
  Select(m, "Assy 316");
  ASSERT_EQ(m.AssemblyGrid->RowCount(), 192);
  EXPECT_EQ(Row(m, 0)[0], "data [0] . 0");
  EXPECT_EQ(Row(m, 0)[1], "Point 320");
  EXPECT_EQ(Row(m, 17)[0], "data [1] . 1");
  EXPECT_EQ(Row(m, 17)[1], "Point 337");
  // Block 22 is not in 316: its points are unused.
  EXPECT_EQ(Row(m, 32)[1], "unused");
  EXPECT_EQ(Row(m, 191)[0], "data [11] . 15");
  EXPECT_EQ(m.OutputSizeEdit->Text(), "32");
}

TEST_F(CipViewsTest, DynamicAssemblyWalksTheBlocks) {
  CipBlock(0, 402, Analog);
  CipBlock(2, 402, Analog);
  CipBlock(4, 402, Bit);
  table::Point(7).Name = "Shift";
  TCipMapForm& m = Shown();
  Select(m, "Assy 402");
  ASSERT_EQ(m.AssemblyGrid->RowCount(), 50);
  // The 16 words of block 0 head the assembly.
  EXPECT_EQ(Row(m, 0), (std::vector<std::string>{"data [0]", "Point 0", "not defined"}));
  EXPECT_EQ(Row(m, 7), (std::vector<std::string>{"data [7]", "Shift", "0 (no change), 1 to 8"}));
  EXPECT_EQ(Row(m, 15)[2], "0 (no change), 3 (acknowledge)");
  EXPECT_EQ(Row(m, 16), (std::vector<std::string>{"data [16]", "unused", "not defined"}));
  EXPECT_EQ(Row(m, 17)[0], "data [17]");
  EXPECT_EQ(Row(m, 17)[1], "Point 32");
  EXPECT_EQ(Row(m, 32)[0], "data [32]");
  EXPECT_EQ(Row(m, 32)[1], "Point 47");
  EXPECT_EQ(Row(m, 33), (std::vector<std::string>{"data [33]", "unused", "not defined"}));
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(Row(m, 34 + k)[0], "data [34] . " + std::to_string(k));
    EXPECT_EQ(Row(m, 34 + k)[1], "Point " + std::to_string(64 + k));
  }
  EXPECT_EQ(m.OutputSizeEdit->Text(), "35");
  EXPECT_EQ(m.Description[3]->Caption(), "allows acknowledging alarms (write to Group Status)");
  EXPECT_EQ(m.BlockTxt[0]->Color(), vcl::clMoneyGreen);
  EXPECT_EQ(m.BlockTxt[1]->Color(), vcl::clWhite);

  // Without block 0 in the assembly the head words are unused.
  CipBlock(0, 401, Analog);
  m.FillAssemblyGrid(402);
  EXPECT_EQ(Row(m, 7), (std::vector<std::string>{"data [7]", "unused", "not defined"}));
}

TEST_F(CipViewsTest, PreselectedAssemblyIsShownFirst) {
  CipBlock(5, 205, Analog);
  CipBlock(8, 301, Bit);
  {
    TCipMapForm& m = Shown(205);
    EXPECT_EQ(m.AssemblyListTreeView->Selected(), Node(m, "Assy 205"));
    EXPECT_TRUE(m.AssyGridPanel->Visible());
    EXPECT_EQ(m.OutputAssemblyEdit->Text(), "205");
    EXPECT_EQ(m.PreselectedAssembly, 0);
    // The preselection is used once: the user's choice counts afterwards.
    Select(m, "Assy 301");
    EXPECT_EQ(m.OutputAssemblyEdit->Text(), "301");
  }
  // No block uses 206: nothing is selected, and the user can still choose.
  TCipMapForm& m = Shown(206);
  EXPECT_EQ(m.AssemblyListTreeView->Selected(), nullptr);
  EXPECT_FALSE(m.AssyGridPanel->Visible());
  Select(m, "Assy 205");
  EXPECT_TRUE(m.AssyGridPanel->Visible());
  EXPECT_EQ(m.OutputAssemblyEdit->Text(), "205");
}

TEST_F(CipViewsTest, MapOpensTheReferenceAndCloses) {
  int shown = 0;
  modal.Queue([&shown](vcl::TForm& view) {
    ++shown;
    EXPECT_EQ(static_cast<vcl::TForm*>(CipMapForm), &view);
    auto& m = static_cast<TCipMapForm&>(view);
    EXPECT_EQ(m.CipAssemblyRefBtn->Caption(), "Assembly\nReference");
    vcl::testing::Click(m.CipAssemblyRefBtn);
    vcl::testing::Click(m.ExitBtn);
  });
  modal.Queue([&shown](vcl::TForm& view) {
    ++shown;
    EXPECT_EQ(view.Name(), "CipRef");
    vcl::testing::Click(vcl::testing::Find<vcl::TButton>(&view, "CloseBtn"));
  });
  ShowCipMap(nullptr, 0);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(modal.Unanswered(), 0);
  EXPECT_EQ(CipMapForm, nullptr);
}

TEST_F(CipViewsTest, ReferenceTableListsEveryOutputAssembly) {
  modal.Queue([](vcl::TForm& view) {
    auto& ref = static_cast<TCipRef&>(view);
    EXPECT_EQ(ref.Caption(), "CIP Assembly Reference");
    vcl::TStringGrid* g = ref.AssemblyGrid;
    ASSERT_EQ(g->RowCount(), 35);
    ASSERT_EQ(g->ColCount(), 4);
    EXPECT_EQ(g->ColWidths(0), 96);
    EXPECT_EQ(g->ColWidths(1), 64);
    EXPECT_EQ(g->ColWidths(3), 96);
    EXPECT_EQ(g->RowHeights(0), 2 * g->DefaultRowHeight());
    auto row = [g](int r) {
      return std::vector<std::string>{g->Cells(0, r), g->Cells(1, r), g->Cells(2, r), g->Cells(3, r)};
    };
    EXPECT_EQ(row(1), (std::vector<std::string>{"Assy 201", " ", "16", " "}));
    EXPECT_EQ(row(9), (std::vector<std::string>{"Assy 209", " ", "64", " "}));
    EXPECT_EQ(row(16), (std::vector<std::string>{"Assy 216", " ", "240", " "}));
    EXPECT_EQ(row(17), (std::vector<std::string>{"Assy 301", "16", " ", " "}));
    EXPECT_EQ(row(31), (std::vector<std::string>{"Assy 315", "256", " ", " "}));
    EXPECT_EQ(row(32), (std::vector<std::string>{"Assy 316", "512", " ", " "}));
    EXPECT_EQ(row(33), (std::vector<std::string>{"Assy 401", "variable", " ", "yes"}));
    EXPECT_EQ(row(34), (std::vector<std::string>{"Assy 402", "variable", "variable", "yes"}));
    // Every row is in view: the grid has no scroll bars.
    EXPECT_LE(g->CellRect(0, 34).Bottom, g->viewport()->height());
    vcl::testing::PressKey(Qt::Key_Escape);
  });
  ShowCipRef(nullptr);
  EXPECT_EQ(modal.Unanswered(), 0);
  EXPECT_EQ(CipRef, nullptr);
}

}  // namespace
