#include "tests/support/ScreenCatalogue.h"

#include <QString>

#include "platform/core/CodePage.h"

namespace {

std::string Caption(const vcl::TTabSheet* sheet) {
  QString text = platform::FromCp1252(sheet->Caption());
  text.remove(QLatin1Char('&'));
  // The name is a file name too ("EtherNet/IP" becomes "EtherNet-IP").
  text.replace(QLatin1Char('/'), QLatin1Char('-'));
  text.replace(QStringLiteral(" - "), QStringLiteral("-"));
  return text.trimmed().toStdString();
}

// The page controls inside `inside` whose nearest page above them is
// `inside` itself (for a view that is no page: that have no page above them
// below it).
std::vector<vcl::TPageControl*> PageControlsOf(QWidget* inside) {
  std::vector<vcl::TPageControl*> found;
  for (vcl::TPageControl* p : inside->findChildren<vcl::TPageControl*>()) {
    QWidget* up = p->parentWidget();
    while (up && up != inside && !dynamic_cast<vcl::TTabSheet*>(up)) up = up->parentWidget();
    if (up == inside) found.push_back(p);
  }
  return found;
}

void AddPagesOf(ScreenCatalogue& catalogue, const std::string& name, const std::string& area,
                vcl::TPageControl* pages, QWidget* window, const std::function<void()>& select) {
  for (int i = 0; i < pages->PageCount(); ++i) {
    vcl::TTabSheet* sheet = pages->Pages(i);
    if (!sheet->TabVisible()) continue;
    const std::string pageName = name + "-" + Caption(sheet);
    auto choose = [select, pages, sheet] {
      select();
      pages->SetActivePage(sheet);
      vcl::testing::ProcessEvents();
    };
    const std::vector<vcl::TPageControl*> inner = PageControlsOf(sheet);
    if (inner.empty()) {
      catalogue.push_back({pageName, area, vcl::testing::Placement::None, [choose, window](const Look& look) {
                             choose();
                             look(*window);
                           }});
    }
    for (vcl::TPageControl* p : inner) AddPagesOf(catalogue, pageName, area, p, window, choose);
  }
}

}  // namespace

void AddPages(ScreenCatalogue& catalogue, const std::string& name, const std::string& area, QWidget* view,
              QWidget* window, std::function<void()> select) {
  const std::vector<vcl::TPageControl*> outer = PageControlsOf(view);
  if (outer.empty()) {
    catalogue.push_back({name, area, vcl::testing::Placement::None, [select, window](const Look& look) {
                           select();
                           vcl::testing::ProcessEvents();
                           look(*window);
                         }});
  }
  for (vcl::TPageControl* p : outer) AddPagesOf(catalogue, name, area, p, window, select);
}

Screen DialogScreen(vcl::testing::ModalResponder& modal, const std::string& name, const std::string& area,
                    vcl::testing::Placement placement, std::function<void()> prepare, std::function<void()> open) {
  return {name, area, placement, [&modal, prepare, open](const Look& look) {
            if (prepare) prepare();
            vcl::testing::ProcessEvents();
            modal.Queue([look](vcl::TForm& dialog) {
              vcl::testing::ProcessEvents();
              look(dialog);
              dialog.SetModalResult(vcl::mrCancel);
            });
            open();
            vcl::testing::ProcessEvents();
          }};
}
