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
#include "tests/vesk/shell/ModuleChoices.h"
#include "vesk/database/TableAccess.h"
#include "vesk/shell/Framepointgrid.h"
#include "vesk/shell/Main.h"

class ShellTest : public EditorShellTest<TMainForm> {
 protected:
  static void PlaceModule(int slot, int type) { vesktest::PlaceModule(slot, type); }
  void ChooseModules(const std::vector<std::pair<int, const char*>>& picks) {
    vesktest::ChooseModules(modal, *form, picks);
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
