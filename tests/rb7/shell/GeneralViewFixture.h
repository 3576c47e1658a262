// The General view on a form of its own over a default database, with a
// host that forwards the database's calls to the view as the main window
// does, scripted message boxes and answered modal dialogs.
#pragma once
#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <memory>
#include <string>

#include "platform/core/Prompt.h"
#include "platform/vcl/testing/VclTesting.h"
#include "rb7/database/Database.h"
#include "rb7/shell/Framegeneral.h"

namespace rb7test {

// Forwards the General view's two calls the way the main window does.
class GeneralViewHost : public rb7::RecordingHost {
 public:
  void LoadEmailAccount() override {
    RecordingHost::LoadEmailAccount();
    if (view) view->LoadEmailAccount();
  }
  char WirelessCarrierCode(int preset) override {
    RecordingHost::WirelessCarrierCode(preset);
    return view ? view->WirelessCarrierCode(preset) : rb7::StandardCarrierCode(preset);
  }
  rb7::TFrameGeneral* view = nullptr;
};

class GeneralViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rb7::SetHost(&host);
    rb7::CreateDatabase();
    form = std::make_unique<vcl::TForm>(nullptr, "GeneralForm");
    auto* layout = new QVBoxLayout(form.get());
    view = new rb7::TFrameGeneral(form.get());
    layout->addWidget(view);
    form->resize(900, 700);
    host.view = view;
    rb7::DefaultDatabase();
    host.Changed = 0;
    vcl::testing::ShowForm(*form);
    view->ShowView();
  }
  void TearDown() override {
    host.view = nullptr;
    form.reset();
    rb7::DestroyDatabase();
    rb7::SetHost(nullptr);
  }

  // Shows a page as the user's tab change does (which refills the view).
  void OpenPage(vcl::TTabSheet* sheet) {
    view->GeneralTabControl->SetActivePage(sheet);
    view->ShowView();
  }
  // A user's click on a button or box of the view.
  static void Click(vcl::TControl* c) { vcl::testing::Click(c); }
  std::string LastMessage() const {
    const auto m = prompts.Messages();
    return m.empty() ? std::string() : m.back().caption + ": " + m.back().text;
  }
  // The record bytes as stored.
  static std::string RecordBytes() {
    return std::string(reinterpret_cast<const char*>(rb7::General()->Record), rb7::GeneralDbaseObject::kRecordSize);
  }

  platform::ScopedScriptedPrompts prompts;
  GeneralViewHost host;
  std::unique_ptr<vcl::TForm> form;
  rb7::TFrameGeneral* view = nullptr;
  vcl::testing::ModalResponder modal;
};

}  // namespace rb7test
