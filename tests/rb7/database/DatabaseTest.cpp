#include "rb7/database/Database.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "TestSupport.h"

using namespace rb7;

namespace {

class Rb7Database : public rb7test::DatabaseTest {};

TEST_F(Rb7Database, CreateFillsTheObjectTable) {
  int directories = 0, generals = 0, groups = 0, points = 0;
  for (const DbaseObjectPtr& entry : ObjectTable) {
    directories += std::holds_alternative<DirectoryDbaseObject*>(entry);
    generals += std::holds_alternative<GeneralDbaseObject*>(entry);
    groups += std::holds_alternative<GroupDbaseObject*>(entry);
    points += std::holds_alternative<AlarmDbaseObject*>(entry);
  }
  EXPECT_EQ(ObjectTable.size(), 51u);
  EXPECT_EQ(directories, 25);
  EXPECT_EQ(generals, 2);
  EXPECT_EQ(groups, 6);
  EXPECT_EQ(points, 18);
  for (int d = 0; d < 24; ++d) EXPECT_NE(Directory(d), nullptr);
  for (int p = 0; p < 16; ++p) EXPECT_NE(Point(p), nullptr);
  EXPECT_TRUE(std::holds_alternative<DirectoryDbaseObject*>(ObjectTable[47]));
  EXPECT_TRUE(std::holds_alternative<AlarmDbaseObject*>(ObjectTable[48]));
  EXPECT_TRUE(std::holds_alternative<GeneralDbaseObject*>(ObjectTable[49]));
  EXPECT_NE(TransferAlarm(), nullptr);
  EXPECT_NE(TransferAlarm(), Point(15));
  EXPECT_EQ(Directory(24), nullptr);
  EXPECT_EQ(Group(6), nullptr);
  for (const SensorObject* s : SensorTable) EXPECT_NE(s, nullptr);
  for (const SensorCategoryObject* c : SensorCategoryTable) EXPECT_NE(c, nullptr);
  EXPECT_EQ(HardwareInfo->TypeCode, 255);
  EXPECT_EQ(HardwareInfo->SerialNumber, 0u);
  EXPECT_EQ(FirmwareInfo->Data[0], 255);
  EXPECT_EQ(FirmwareInfo->Data[1], 0);
  // The records hold nothing yet.
  for (uint8_t b : General()->Record) ASSERT_EQ(b, 0);
  for (uint8_t b : Directory(5)->Record) ASSERT_EQ(b, 0);
  EXPECT_EQ(host.Changed, 0);
}

TEST_F(Rb7Database, CreateGivesTheLibraryItsBuiltInDefinitions) {
  EXPECT_EQ(SensorTable[12]->Name, "VELT-MO1");
  EXPECT_EQ(SensorTable[26]->Name, "VELT-TE1F");
  EXPECT_EQ(SensorTable[27]->Name, "");
  EXPECT_EQ(SensorTable[249]->Index, 249);
  EXPECT_EQ(SensorTable[9]->RawMin, 819);
  EXPECT_EQ(SensorCategoryTable[6]->Name, "Switches");
  EXPECT_EQ(SensorCategoryTable[7]->Name, "");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(SensorCategoryTable[4]->Record)), "Smoke and CO2 Sensors");
}

TEST_F(Rb7Database, DefaultPoints) {
  DefaultDatabase();
  struct Expect {
    int point;
    const char* name;
    int enabled, type, sensor;
  };
  const Expect expected[] = {
      {0, "Alarm 1", 1, 16, 1},       {1, "Alarm 2", 1, 16, 1},     {2, "unnamed 3", 0, 16, 1},
      {8, "unnamed 9", 0, 16, 1},     {9, "Acknowledge", 1, 19, 10}, {10, "Power Supply", 1, 80, 8},
      {11, "System Alarm", 1, 192, 0}, {12, "Output 1", 1, 129, 0},  {13, "Output 2", 1, 129, 0},
      {14, "Output 3", 1, 131, 0},    {15, "Output 4", 1, 129, 0},
  };
  for (const Expect& e : expected) {
    const uint8_t* r = Point(e.point)->Record;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r)), e.name) << e.point;
    EXPECT_EQ(r[25], e.enabled) << e.point;
    EXPECT_EQ(r[48], e.type) << e.point;
    EXPECT_EQ(r[29], e.sensor) << e.point;
  }
  EXPECT_EQ(General()->AckInput, 10);
  EXPECT_EQ(General()->Record[93], 10);
  const AlarmDbaseObject& supply = *Point(10);
  EXPECT_EQ(supply.EngMax, 3000);
  EXPECT_EQ(supply.Decimals, 2);
  EXPECT_EQ(supply.HighRawLimit, 4095);
  EXPECT_EQ(supply.LowRawLimit, 1365);
  EXPECT_EQ(supply.HighRawReset, 2334);
  EXPECT_EQ(supply.LowRawReset, 1569);
  EXPECT_EQ(supply.LowLimit, 1000);
  EXPECT_EQ(supply.DebounceInSeconds, 1);
  EXPECT_EQ(supply.Unit, 17);
  EXPECT_EQ(supply.InputKind, 90);
  EXPECT_EQ(supply.Record[42] << 8 | supply.Record[43], 3000);
  EXPECT_EQ(Point(11)->RawAtMax, 255);
  for (int p = 12; p < 16; ++p) EXPECT_EQ(Point(p)->Record[30] << 8 | Point(p)->Record[31], 30);
  EXPECT_EQ(host.Changed, 0);
}

TEST_F(Rb7Database, DestroyFreesEverything) {
  DestroyDatabase();
  EXPECT_FALSE(DatabaseExists());
  for (const DbaseObjectPtr& entry : ObjectTable) EXPECT_TRUE(std::holds_alternative<std::monostate>(entry));
  EXPECT_EQ(SensorTable[0], nullptr);
  EXPECT_EQ(HardwareInfo, nullptr);
  DefaultDatabase();  // harmless without a database
  CreateDatabase();
}

TEST_F(Rb7Database, DefaultDatabaseIsUnchangedAndNamedAfterItsSite) {
  host.Changed = 1;
  DefaultDatabase();
  EXPECT_EQ(host.Changed, 0);
  EXPECT_EQ(host.FileNamed, 0);
  EXPECT_EQ(host.DatabaseFile, folder.Path() + "/Some Location.dat");
  ASSERT_FALSE(host.Captions.empty());
  EXPECT_EQ(host.Captions.back(), "   Vantrel Rb7 Database Editor - " + folder.Path() + "/Some Location.dat");
  EXPECT_EQ(host.LoadEmailAccountCalls, 1);

  for (int d = 0; d < 24; ++d) {
    const std::string record(reinterpret_cast<const char*>(Directory(d)->Record));
    if (d >= 16 && d <= 18) EXPECT_EQ(record, "") << d;
    else EXPECT_EQ(record, "RNV\n") << d;
  }
  EXPECT_EQ(Group(0)->Record[32], 1);
  for (int g = 1; g < 6; ++g) EXPECT_EQ(Group(g)->Record[32], 0);
  EXPECT_EQ(Group(2)->Name, "Group 3");
  EXPECT_EQ(Group(2)->ShiftDirectory[0], 8);
  EXPECT_EQ(Group(2)->ShiftDirectory[3], 11);
  EXPECT_EQ(General()->SiteName, "Some Location");
}

TEST_F(Rb7Database, ANewDatabaseKeepsNoOffCodeOfThePreviousOne) {
  // Output 3 starts automatic, whose record has no room for an off code.
  AlarmDbaseObject& output = *Point(14);
  output.Type = PointType::ManualRelay;
  output.OffCode = "123";
  output.Encode(&host.Changed);
  DefaultDatabase();
  ASSERT_EQ(output.Type, PointType::AutoRelay2);

  // Switched to on/off, it must store an empty off code, not "123".
  output.Type = PointType::ManualRelay;
  output.Encode(&host.Changed);
  output.Decode();
  EXPECT_EQ(output.OffCode, "");
}

TEST_F(Rb7Database, EncodeMarksChangesAndTheCaptionShowsThem) {
  DefaultDatabase();
  EncodeDatabase();
  EXPECT_EQ(host.Changed, 0);
  General()->SiteName = "North Well";
  EncodeDatabase();
  EXPECT_EQ(host.Changed, 1);
  EXPECT_EQ(host.Captions.back(), "   Vantrel Rb7 Database Editor - " + folder.Path() + "/North Well.dat *");
  // A database with a name of its own keeps it.
  host.FileNamed = 1;
  host.DatabaseFile = "/data/chosen.dat";
  General()->SiteName = "South Well";
  EncodeDatabase();
  EXPECT_EQ(host.DatabaseFile, "/data/chosen.dat");
}

TEST_F(Rb7Database, DecodeEmptiesReportListsThatAreNotEmailCommands) {
  DefaultDatabase();
  std::memset(Directory(16)->Record, 0, 256);
  std::memcpy(Directory(16)->Record, "W5\n", 3);
  std::memcpy(Directory(17)->Record, "Y\n", 2);
  std::memcpy(Directory(18)->Record, "Yops@plant.example\nP5V\n", 23);
  DecodeDatabase();
  EXPECT_EQ(Directory(16)->Lines[0], "");
  EXPECT_EQ(Directory(16)->Record[0], 'W');  // not re-encoded here
  EXPECT_EQ(Directory(17)->Lines[0], "Y\n");
  EXPECT_EQ(Directory(18)->Lines[0], "Yops@plant.example\n");
  EXPECT_EQ(Directory(18)->Lines[1], "P5V\n");
  EXPECT_EQ(host.Changed, 0);
}

TEST(Rb7SiteFileName, AlwaysAPlainFileInsideTheDatabaseFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {"North Well", "North Well.dat"},
      {"../../etc/passwd", "___.._etc_passwd.dat"},
      {"..", "__.dat"},
      {"C:\\Windows\\x", "C__Windows_x.dat"},
      {"a/b", "a_b.dat"},
      {"Pump<1>|\"?*", "Pump_1_____.dat"},
      {"Tab\there", "Tab_here.dat"},
      {".hidden", "_hidden.dat"},
      {"Ölpumpe 2", "Ölpumpe 2.dat"},
  };
  for (const auto& [site, file] : cases) {
    const std::string path = SiteDatabaseFileName("/data/rb7/", site);
    EXPECT_EQ(path, std::string("/data/rb7/") + file) << site;
    EXPECT_EQ(std::filesystem::path(path).parent_path(), "/data/rb7") << site;
  }
  EXPECT_EQ(SiteDatabaseFileName("/data/rb7", "x"), "/data/rb7/x.dat");
}

}  // namespace
