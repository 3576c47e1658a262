// The voice editor under test: a default database, a temporary folder for
// the user's files, scripted prompts (which can look at the editor while a
// file dialog is up), the null audio back end and recorded help.
#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <memory>

#include "platform/audio/Audio.h"
#include "platform/core/Prompt.h"
#include "platform/vcl/testing/VclTesting.h"
#include "tests/common/voice/VoiceTestFiles.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/TableAccess.h"
#include "vesk/editors/Voiceeditor.h"

// Scripted prompts that run a probe whenever a file dialog opens.
class ProbingPrompts : public platform::ScopedScriptedPrompts {
 public:
  std::optional<std::string> FileDialog(const platform::FileDialogRequest& request) override {
    if (probe) probe();
    return ScriptedPrompts::FileDialog(request);
  }
  std::function<void()> probe;
};

class VoiceEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDatabase();
    DefaultDatabase();
    DecodeDatabase();
    ShowPhraseAvailability = false;
    QDir().mkpath(QString::fromStdString(dir.Path("msg")));
    QDir().mkpath(QString::fromStdString(dir.Path("phr")));
  }
  void TearDown() override {
    form.reset();
    DestroyDatabase();
    ShowPhraseAvailability = false;
  }

  // The editor as the main window opens it.
  TVoiceEditForm& Open() {
    form = std::make_unique<TVoiceEditForm>(nullptr);
    form->VoiceMsgDir = dir.Path("msg/");
    form->VoicePhraseDir = dir.Path("phr/");
    form->PrepareFolders();
    vcl::testing::ShowForm(*form);
    return *form;
  }

  // A phrase file of `blocks` blocks whose name block holds the name; block
  // i of the sound is filled with fill + i.
  std::string PhraseFile(const std::string& file, const std::string& name, size_t blocks, uint8_t fill = 0x20) {
    std::vector<uint8_t> bytes(blocks * 512, 0xFF);
    for (size_t i = 512; i < bytes.size(); ++i) bytes[i] = uint8_t(fill + i / 512);
    if (blocks) {
      std::fill(bytes.begin(), bytes.begin() + 16, 0);
      std::copy(name.begin(), name.end(), bytes.begin());
    }
    return dir.Write(file, bytes);
  }

  // Puts a phrase file into the selected entry through "Insert From Phrase File".
  void InsertPhrase(const std::string& path) {
    prompts.QueueFile(path);
    vcl::testing::Click(form->LoadPhraseFile);
  }
  // Selects an entry's row on its tab as the user does.
  void SelectEntry(int entry) {
    const int tab = entry == TVoiceEditForm::SiteEntry ? 0 : entry > TVoiceEditForm::SiteEntry ? 1 : 2;
    form->VoicePhraseTab->SetTabIndex(tab);
    form->VoicePhraseTabChange(form->VoicePhraseTab);
    vcl::TStringGrid* grid = tab == 0 ? form->SitePhraseGrid : tab == 1 ? form->GroupPhraseGrid : form->AlarmPhraseGrid;
    const int row = TVoiceEditForm::RowOfEntry(entry);
    if (tab == 2) grid->SetTopRow(row);
    grid->SetRow(row);
    ASSERT_EQ(form->SelectedEntry, entry);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& m : prompts.Messages()) out.push_back(m.text);
    return out;
  }
  std::string LastText() const { return prompts.Messages().empty() ? std::string() : prompts.Messages().back().text; }

  ProbingPrompts prompts;
  vcl::testing::ModalResponder modal;
  platform::ScopedNullAudio audio;
  vcl::ScopedRecordingHelp help;
  voicetest::Folder dir;
  std::unique_ptr<TVoiceEditForm> form;
};
