// Checks the report forms share: the overwrite question of their save
// command and the pages and title of a report printed to a PDF file.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"

namespace reporttest {

inline std::string ReadFile(const std::string& path) {
  std::string content;
  platform::ReadWholeFile(path, content);
  return content;
}

// Saving over an existing file asks "Save As..." with OK and Cancel and
// keeps the old content on Cancel; save() runs the form's save command.
inline void ExpectOverwriteOnlyWhenConfirmed(platform::ScopedScriptedPrompts& prompts, const std::string& path,
                                             const std::function<void()>& save) {
  for (int answer : {int(platform::mrCancel), int(platform::mrOk)}) {
    { std::ofstream(path) << "old"; }
    prompts.Clear();
    prompts.QueueFile(path, 1);
    prompts.QueueAnswer(answer);
    save();
    auto shown = prompts.Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Save As...");
    EXPECT_EQ(shown[0].text, path + " exists - overwrite?");
    EXPECT_EQ(shown[0].buttons, unsigned(platform::mbOKCancel));
    EXPECT_EQ(shown[0].icon, platform::MsgIcon::Warning);
    EXPECT_EQ(ReadFile(path) == "old", answer == platform::mrCancel);
  }
}

// The number of pages of a PDF file's content.
inline int PdfPages(const std::string& pdf) {
  int pages = 0;
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    pages += pdf.compare(at, 12, "/Type /Pages") != 0;
  return pages;
}

// The document title as the PDF writer stores it (UTF-16 with a byte order
// mark).
inline std::string PdfTitle(const std::string& title) {
  std::string stored = "\xFE\xFF";
  for (char c : title) stored += std::string(1, '\0') + c;
  return stored;
}

}  // namespace reporttest
