// A settings file in the private-profile format as the editors read it:
// every section and key found, read as text, integer and flag, then one
// value written and read back.
#include <cstdlib>
#include <string>

#include "platform/vcl/IniFiles.h"
#include "platform/vcl/StringList.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const std::string value = in.Text(64);
  const std::string content = in.RestText();
  const std::string path = fuzz::TempFolder() + "/settings.ini";
  fuzz::WriteFile(path, content.data(), content.size());

  vcl::TIniFile ini(path);
  vcl::TStringList sections;
  ini.ReadSections(sections);
  for (int s = 0; s < sections.Count(); ++s) {
    const std::string section = sections[s];
    vcl::TStringList keys, values;
    ini.ReadSection(section, keys);
    ini.ReadSectionValues(section, values);
    for (int k = 0; k < keys.Count(); ++k) {
      ini.ReadString(section, keys[k], "");
      ini.ReadInteger(section, keys[k], -1);
      ini.ReadBool(section, keys[k], false);
      ini.ValueExists(section, keys[k]);
    }
    ini.SectionExists(section);
  }

  // A value without line breaks, and without blanks, control characters or
  // quotes at its ends, reads back as written, whatever else the file holds.
  std::string plain;
  for (char c : value)
    if (c != '\n' && c != '\r' && c != '\0') plain += c;
  auto loose = [](char c) { return uint8_t(c) <= ' ' || c == '"' || c == '\''; };
  while (!plain.empty() && loose(plain.front())) plain.erase(0, 1);
  while (!plain.empty() && loose(plain.back())) plain.pop_back();
  try {
    ini.WriteString("FuzzSection", "FuzzKey", plain);
  } catch (const std::exception&) {
    return 0;  // the folder is not writable: nothing to compare
  }
  if (ini.ReadString("FuzzSection", "FuzzKey", "<none>") != plain) std::abort();
  return 0;
}
