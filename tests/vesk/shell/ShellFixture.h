// A main window started the way the program starts it, with its settings
// root, program folder and help folder in a temporary folder, every message
// box and file dialog scripted and every modal window answered.
#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/testing/LayoutCheck.h"
#include "platform/vcl/testing/VclTesting.h"
#include "tests/support/EditorShellFixture.h"
#include "vesk/database/TableAccess.h"
#include "vesk/shell/Framepointgrid.h"
#include "vesk/shell/Main.h"

class ShellTest : public EditorShellTest<TMainForm> {
 protected:
  // Puts a module into a slot the way a loaded file has it (module record
  // and the general record's module list), leaving the changed flag alone.
  static void PlaceModule(int slot, int type) {
    uint8_t local = 0;
    table::Module(slot).SetModuleType(type);
    table::Module(slot).Encode(&local);
    table::General().ModuleList[slot] = type;
    table::General().Encode(&local);
  }
  // The user picks module types in Add / Remove (slot and item text) and
  // presses OK.
  void ChooseModules(std::vector<std::pair<int, const char*>> picks) {
    modal.Queue([picks](vcl::TForm& dialog) {
      for (auto [slot, text] : picks)
        vcl::testing::Choose(vcl::testing::Find<vcl::TComboBox>(&dialog, "ComboBox" + std::to_string(slot)), text);
      vcl::testing::Click(vcl::testing::Find<vcl::TButton>(&dialog, "OkBtn"));
    });
    form->ChangeModuleBtnClick(form->ChangeModuleBtn);
    ASSERT_EQ(modal.Unanswered(), 0);
  }
  // The user double-clicks point i's row of the point grid.
  void OpenPoint(int i) {
    TFramePointGrid& grid = *form->FramePointGrid;
    grid.SelectPoint(i);
    grid.CurrentPoint = i;
    grid.PointGridDblClick(grid.PointGrid);
  }
  // Encodes the general settings the way a loaded file has them.
  static void StoreGeneral() {
    uint8_t local = 0;
    table::General().Encode(&local);
  }

  // A picture of the widget in the screenshot folder, written under a
  // private name and renamed, so a reader (or another run of the suite in
  // the same build folder) never sees a half-written picture.
  static void SaveScreenshot(QWidget& widget, const QString& fileName, const QString& dir) {
    ASSERT_TRUE(vcl::testing::SavePicture(widget, dir + "/" + fileName));
  }
  void WriteSettings(const std::string& text) { WriteFile(TMainForm::SettingsFile(), text); }
};
