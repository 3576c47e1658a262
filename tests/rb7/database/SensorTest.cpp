#include "rb7/database/SensorObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <filesystem>

#include "TestSupport.h"
#include "platform/core/SafeFile.h"
#include "rb7/database/AlarmDbaseObject.h"
#include "rb7/database/FileIo.h"

using namespace rb7;
namespace fs = std::filesystem;

namespace {

float FloatAt(const uint8_t* r, int off) {
  uint32_t bits = uint32_t(r[off]) | uint32_t(r[off + 1]) << 8 | uint32_t(r[off + 2]) << 16 | uint32_t(r[off + 3]) << 24;
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

std::string TextAt(const uint8_t* r, int off) { return std::string(reinterpret_cast<const char*>(r + off)); }

TEST(Rb7Sensor, BuiltInDefinitionRecords) {
  SensorObject s;
  s.SetDefaults(13);  // VELT-CO1
  const uint8_t* r = s.Record;
  EXPECT_EQ(TextAt(r, 0), "VELT-CO1");
  EXPECT_EQ(TextAt(r, 16), "CO Detector");
  EXPECT_EQ(r[48], 13);
  EXPECT_EQ(r[49], 4);
  EXPECT_EQ(r[50], 0);
  EXPECT_EQ(r[51], 16);
  EXPECT_EQ(FloatAt(r, 52), 0.0f);
  EXPECT_EQ(FloatAt(r, 56), 100.0f);
  EXPECT_EQ(r[60], 5);
  EXPECT_EQ(r[64] << 8 | r[65], 10);
  EXPECT_EQ(r[66] << 8 | r[67], 10);
  EXPECT_EQ(r[68], 0);
  EXPECT_EQ(r[69], 1);
  EXPECT_EQ(r[72], 10);
  EXPECT_EQ(r[73], 5);
  EXPECT_EQ(r[76], 2);
  EXPECT_EQ(r[77], 1);
  EXPECT_EQ(TextAt(r, 78), "C");
  EXPECT_EQ(TextAt(r, 78 + 50), "+24V");
  EXPECT_EQ(r[138], 0);  // seventh label empty
  for (int i = 148; i < 156; ++i) EXPECT_EQ(r[i], 0);

  s.SetDefaults(25);
  EXPECT_EQ(s.Description, "Decora Temperature Sensor (\xB0" "C)");
  EXPECT_EQ(FloatAt(s.Record, 52), -17.78f);
  EXPECT_EQ(s.Record[52], 0x71);  // low byte first
  EXPECT_EQ(s.Record[55], 0xC1);

  const std::pair<int, int> rawMins[] = {{0, 0}, {8, 0}, {9, 819}, {19, 0}, {20, 819}, {23, 819}, {24, 0}, {30, 0}};
  for (const auto& [n, rawMin] : rawMins) {
    s.SetDefaults(n);
    EXPECT_EQ(s.RawMin, rawMin) << n;
    EXPECT_EQ(s.RawMax, 4095);
  }
  s.SetDefaults(0);
  EXPECT_EQ(s.PointType, 255);
  EXPECT_EQ(s.Name, "");
  s.SetDefaults(200);
  EXPECT_EQ(s.PointType, 16);
  EXPECT_EQ(s.Index, 200);
}

TEST(Rb7Sensor, EncodeCutsTextsAndDecodeReadsThemBack) {
  SensorObject s;
  s.SetDefaults(40);
  s.Name = "A sensor name longer";
  s.Description = std::string(40, 'd');
  s.Labels[6] = "0123456789AB";
  s.EngMin = -2.5f;
  s.AlarmDelay = 0x1234;
  s.Encode();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Record + 16), 32), std::string(32, 'd'));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Record + 138), 10), "0123456789");
  SensorObject back;
  std::memcpy(back.Record, s.Record, 156);
  back.Decode();
  EXPECT_EQ(back.Name, "A sensor name lo");
  EXPECT_EQ(back.Description, std::string(32, 'd'));
  EXPECT_EQ(back.Labels[6], "0123456789");
  EXPECT_EQ(back.EngMin, -2.5f);
  EXPECT_EQ(back.AlarmDelay, 0x1234);
  EXPECT_EQ(back.Index, 40);

  SensorCategoryObject c;
  c.Name = std::string(40, 'c');
  c.Encode();
  c.Decode();
  EXPECT_EQ(c.Name, std::string(32, 'c'));
}

class Rb7SensorFile : public rb7test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    root = folder.Path() + "/settings/";
    fs::create_directories(root);
    fs::create_directories(host.ProgramFolder);
    SetSettingsRoot(root);
  }
  void TearDown() override {
    SetSettingsRoot("");
    DatabaseTest::TearDown();
  }
  std::string ListFile() const { return root + "SensorList.lst"; }
  std::string root;
};

TEST_F(Rb7SensorFile, WrittenFromTheBuiltInDefinitionsWhenNothingExists) {
  ReadSensorFile();
  EXPECT_EQ(prompts.MessageCount(), 0u);
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(ListFile(), bytes));
  ASSERT_EQ(bytes.size(), size_t(kSensorListFileSize));
  EXPECT_EQ(bytes.size(), 39656u);
  EXPECT_EQ(bytes.substr(0, 16), "M7352 Sensors 11");
  EXPECT_EQ(std::string(bytes.c_str() + 16 + 32), "Temperature Sensors");
  EXPECT_EQ(std::string(bytes.c_str() + 656 + 156 * 12), "VELT-MO1");
  EXPECT_EQ(std::memcmp(bytes.data() + 656 + 156 * 26, SensorTable[26]->Record, 156), 0);
}

TEST_F(Rb7SensorFile, SeededFromTheProgramFolder) {
  SensorTable[30]->Name = "Seeded sensor";
  SensorCategoryTable[9]->Name = "Pumps";
  ASSERT_TRUE(platform::WriteFileAtomically(host.ProgramFolder + "SensorList.ini", WriteSensorList()));
  SensorTable[30]->SetDefaults(30);
  SensorCategoryTable[9]->SetDefaults(9);

  ReadSensorFile();
  EXPECT_TRUE(fs::exists(ListFile()));
  EXPECT_EQ(SensorTable[30]->Name, "Seeded sensor");
  EXPECT_EQ(SensorCategoryTable[9]->Name, "Pumps");
}

TEST_F(Rb7SensorFile, WriteAndReadBack) {
  ReadSensorFile();
  SensorTable[40]->Name = "Flow meter";
  SensorTable[40]->PointType = 81;
  SensorTable[40]->Category = 7;
  SensorCategoryTable[7]->Name = "Flow";
  ASSERT_TRUE(WriteSensorFile());
  SensorTable[40]->SetDefaults(40);
  SensorCategoryTable[7]->SetDefaults(7);
  ReadSensorFile();
  EXPECT_EQ(SensorTable[40]->Name, "Flow meter");
  EXPECT_EQ(SensorTable[40]->PointType, 81);
  EXPECT_EQ(SensorCategoryTable[7]->Name, "Flow");
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

TEST_F(Rb7SensorFile, AUserSensorReadBackStillMatchesTheInputsItWasAppliedTo) {
  // A user definition made from a base type, applied to an input, saved;
  // then the library is read into fresh objects, as at the next start.
  struct Case {
    int base;  // the built-in definition it was made from
    int rawMin;
  } cases[] = {{9, 819}, {7, 0}, {8, 0}, {1, 0}, {4, 0}};
  ReadSensorFile();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    const int slot = 60 + c.base;
    SensorObject& s = *SensorTable[size_t(slot)];
    s.CopyFrom(*SensorTable[size_t(c.base)]);
    s.Index = slot;
    s.Name = "Tank " + std::to_string(c.base);
    s.EngMax = 250;
    AlarmDbaseObject input;
    input.SetType(16, 0);
    input.ApplySensor(s);
    ASSERT_TRUE(input.MatchesSensor(s));
    ASSERT_TRUE(WriteSensorFile());
    for (int n = 0; n < kSensorCount; ++n) SensorTable[size_t(n)]->SetDefaults(n);

    ReadSensorFile();
    EXPECT_EQ(s.Name, "Tank " + std::to_string(c.base));
    EXPECT_EQ(s.RawMin, c.rawMin);
    EXPECT_EQ(s.RawMax, 4095);
    EXPECT_TRUE(input.MatchesSensor(s));
  }
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

TEST_F(Rb7SensorFile, VersionTenResetsThreeDefinitions) {
  for (int n : {14, 17, 19, 20}) SensorTable[size_t(n)]->Name = "changed";
  std::string bytes = WriteSensorList();
  bytes[14] = '1';
  bytes[15] = '0';
  ASSERT_TRUE(platform::WriteFileAtomically(ListFile(), bytes));
  for (int n : {14, 17, 19, 20}) SensorTable[size_t(n)]->SetDefaults(n);
  ReadSensorFile();
  EXPECT_EQ(SensorTable[14]->Name, "VELT-MAG1");
  EXPECT_EQ(SensorTable[17]->Name, "VELT-SM1");
  EXPECT_EQ(SensorTable[19]->Name, "VELT-TE1");
  EXPECT_EQ(SensorTable[20]->Name, "changed");
}

TEST_F(Rb7SensorFile, HeadersThatDoNotQualifyLoadNothingSilently) {
  const char* headers[] = {"M7352 Sensors 12", "M7340 Sensors 11", "M7352 Sensors 1x", "M7352 Sensors"};
  for (const char* header : headers) {
    SensorTable[40]->Name = "in file";
    std::string bytes = WriteSensorList();
    bytes.replace(0, 16, std::string(header).append(16 - strlen(header), '\0'));
    ASSERT_TRUE(platform::WriteFileAtomically(ListFile(), bytes));
    SensorTable[40]->Name = "in memory";
    ReadSensorFile();
    EXPECT_EQ(SensorTable[40]->Name, "in memory") << header;
  }
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

TEST_F(Rb7SensorFile, AShortFileLeavesTheRestAsItWas) {
  SensorTable[0]->Name = "first";
  SensorTable[1]->Name = "second";
  std::string bytes = WriteSensorList();
  bytes.resize(656 + 156 + 100);  // sensor 0 whole, sensor 1 cut
  ASSERT_TRUE(platform::WriteFileAtomically(ListFile(), bytes));
  SensorTable[0]->Name = "memory 0";
  SensorTable[1]->Name = "memory 1";
  ReadSensorFile();
  EXPECT_EQ(SensorTable[0]->Name, "first");
  EXPECT_EQ(SensorTable[1]->Name, "memory 1");
}

TEST_F(Rb7SensorFile, UnreadableAndUnwritableFilesAreReported) {
  fs::create_directories(ListFile());  // a folder where the file should be
  ReadSensorFile();
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "Read Sensor File");
  EXPECT_EQ(prompts.Messages()[0].text, "Cannot read sensor file: " + ListFile() +
                                            "\nThis may be because the directory or the file is write protected.");
  EXPECT_FALSE(WriteSensorFile());
  ASSERT_EQ(prompts.MessageCount(), 2u);
  EXPECT_EQ(prompts.Messages()[1].caption, "Write Sensor File");
  EXPECT_EQ(prompts.Messages()[1].text, "Cannot write sensor file: " + ListFile() +
                                            "\nThis may be because the directory or the file is write protected.");
  EXPECT_TRUE(fs::is_directory(ListFile()));
}

TEST_F(Rb7SensorFile, NoFolderMeansNoFileAndNoFolderIsCreated) {
  SetSettingsRoot(folder.Path() + "/missing/");
  EXPECT_FALSE(WriteSensorFile());  // the file does not exist: reported
  EXPECT_EQ(prompts.MessageCount(), 1u);
  prompts.Clear();
  ReadSensorFile();  // nothing can be created; the read then fails
  EXPECT_FALSE(fs::exists(folder.Path() + "/missing"));
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "Read Sensor File");
  EXPECT_EQ(SensorTable[12]->Name, "VELT-MO1");  // the library in memory stays usable
}

TEST_F(Rb7SensorFile, IndexesReadFromFilesAreBounded) {
  SensorTable[40]->Category = 25;
  EXPECT_EQ(CategoryName(25), kUnknownLibraryEntry);
  EXPECT_EQ(SensorName(250), kUnknownLibraryEntry);
  EXPECT_EQ(SensorName(-1), kUnknownLibraryEntry);
  EXPECT_EQ(SensorAt(250), nullptr);
  EXPECT_EQ(CategoryAt(20), nullptr);
  platform::Strings lines;
  SensorTable[40]->Summary(lines, 40);
  EXPECT_EQ(lines[2], std::string("\tCategory: ") + kUnknownLibraryEntry);
}

// Engineering limits a sensor file may hold that the point record cannot:
// the point gets them clamped to its signed 16-bit fields, NaN as 0, and its
// scaling stays finite.
TEST_F(Rb7SensorFile, RangesThePointRecordCannotHoldAreClamped) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float engMin, engMax;
    int decimals;
    int pointMin, pointMax, pointDecimals;
  } cases[] = {
      {-1e30f, 1e30f, 1, -32768, 32767, 0},
      {0, inf, 1, 0, 32767, 0},
      {-inf, 0, 1, -32768, 0, 0},
      {nan, nan, 1, 0, 0, 1},
      {nan, 50, 1, 0, 5000, 2},
      {0, 0.5f, 200, 0, 32767, 200},
      {0, 40000, 1, 0, 32767, 0},
      {-0.25f, 0.75f, 4, -2500, 7500, 4},
  };
  ReadSensorFile();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.engMin << " to " << c.engMax << ", decimals " << c.decimals);
    SensorObject& s = *SensorTable[40];
    s.SetDefaults(40);
    s.PointType = 80;
    s.EngMin = c.engMin;
    s.EngMax = c.engMax;
    s.Decimals = c.decimals;
    s.Encode();
    ASSERT_TRUE(WriteSensorFile());
    s.SetDefaults(40);
    ReadSensorFile();
    ASSERT_EQ(s.Decimals, c.decimals);

    AlarmDbaseObject p;
    p.SetType(80, 0);
    p.ApplySensor(s);
    EXPECT_EQ(p.EngMin, c.pointMin);
    EXPECT_EQ(p.EngMax, c.pointMax);
    EXPECT_EQ(p.Decimals, c.pointDecimals);
    EXPECT_TRUE(p.MatchesSensor(s));
    EXPECT_TRUE(std::isfinite(p.Factor));
    EXPECT_NEAR(p.RawToScaled(p.RawAtMax), p.EngMax, 1);
    uint8_t changed = 0;
    p.Encode(&changed);
    p.Decode();
    EXPECT_EQ(p.EngMin, c.pointMin) << "the record holds what the point got";
    EXPECT_EQ(p.EngMax, c.pointMax);
  }
}

}  // namespace
