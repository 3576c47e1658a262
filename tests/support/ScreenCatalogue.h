// A catalogue of an editor's screens: every form, page, view and dialog,
// each with the way to bring it up (with a database loaded) and where it
// opens. The picture program draws each one; the layout, placement and
// window-size tests check each one.
#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/testing/LayoutCheck.h"
#include "platform/vcl/testing/VclTesting.h"

struct Screen {
  // The picture's name ("MainForm", "Hardware-P2-PLC Comms-CIP", "PointFormAI").
  std::string name;
  // The area whose tests check it ("shell", "editors").
  std::string area;
  // Where the window opens; None for a view inside the main window.
  vcl::testing::Placement placement = vcl::testing::Placement::None;
  // Brings the screen up and calls look with the window that shows it,
  // once, while it shows; then takes it down again.
  std::function<void(const std::function<void(QWidget&)>& look)> show;
};
using ScreenCatalogue = std::vector<Screen>;
using Look = std::function<void(QWidget&)>;

// Adds one screen per page of every page control inside the view, pages of
// pages included ("<name>-<caption>[-<caption>]"): select runs before each
// page is chosen (it brings the view up again), look sees window.
void AddPages(ScreenCatalogue& catalogue, const std::string& name, const std::string& area, QWidget* view,
              QWidget* window, std::function<void()> select);

// A modal dialog as a screen: prepare brings up what opens it (it may show
// modal windows of its own), open runs the handler that shows it; the
// responder looks at it and leaves it with Cancel.
Screen DialogScreen(vcl::testing::ModalResponder& modal, const std::string& name, const std::string& area,
                    vcl::testing::Placement placement, std::function<void()> prepare, std::function<void()> open);
