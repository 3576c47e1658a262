#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/vesk/database/SummaryTestDatabase.h"
#include "vesk/database/Summary.h"

namespace {

using Lines = std::vector<std::string>;
using table::General;

class SummaryModulesTest : public SummaryDatabaseTest {
 protected:
  static Lines ModuleLines(int slot) {
    platform::Strings list;
    SummaryOfModule(table::Module(slot), list, slot);
    return list.Lines();
  }
  static Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
};

TEST_F(SummaryModulesTest, FaultStatesByModuleType) {
  struct Case {
    const char* name;
    int type, major, minor;
    Lines head;  // header, heading and fault lines
  };
  const Case cases[] = {
      {"M1 with its defaults", ModuleTypes::M1, 0x12, 0,
       {"M7340-M1, address = 4", "\tSystem Alarms:", "\t\tDisabled: Vocabulary memory error",
        "\t\tEnabled:  Database memory error", "\t\tDisabled: User voice memory error", "\t\tDisabled: Clock memory error",
        "\t\tEnabled:  Expander failure"}},
      {"A1 lists the current loop first", ModuleTypes::A1, 0x01, 0x02,
       {"M7340-A1, address = 4", "\tModule Settings:", "\t\tMinor:    Current loop is open",
        "\t\tMajor:    Voltage input is overrange"}},
      {"D1", ModuleTypes::D1, 0, 0,
       {"M7340-D1, address = 4", "\tModule Settings:", "\t\tDisabled: Input is open with input level set to [GND/+V]"}},
      {"W2: three faults, both masks set means major", ModuleTypes::W1 + 1, 0x03, 0x0F,
       {"M7340-W2, address = 4", "\tModule Settings:", "\t\tMajor:    Relay failure",
        "\t\tMajor:    Cellphone is in roaming mode", "\t\tMinor:    Recieved signal strength is low"}},
      {"B1", ModuleTypes::B1, 0x02, 0x01,
       {"M7340-B1, address = 4", "\tModule Settings:", "\t\tMinor:    Ethernet vesk failure",
        "\t\tMajor:    Email undeliverable"}},
      {"P2", ModuleTypes::P2, 0x04, 0x01,
       {"M7340-P2, address = 4", "\tModule Settings:", "\t\tMinor:    Email vesk failure",
        "\t\tDisabled: Email undeliverable", "\t\tMajor:    PLC vesk failure"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetModule(4, c.type);
    table::Module(4).MajorBits = c.major;
    table::Module(4).MinorBits = c.minor;
    const Lines all = ModuleLines(4);
    ASSERT_GE(all.size(), c.head.size());
    EXPECT_EQ(Lines(all.begin(), all.begin() + long(c.head.size())), c.head);
    EXPECT_EQ(all.back(), "");
  }
  // W2 has no settings section: its faults and the closing empty line.
  SetModule(4, ModuleTypes::W1 + 1);
  EXPECT_EQ(ModuleLines(4).size(), 6u);
}

TEST_F(SummaryModulesTest, SlotsWithoutAReportWriteNothing) {
  for (int type : {0, 36, 40, 255, 17, 130}) {
    SCOPED_TRACE(type);
    table::Module(6).SetModuleType(type);
    EXPECT_EQ(ModuleLines(6), Lines{});
  }
}

TEST_F(SummaryModulesTest, TelephoneAndRadioSettings) {
  SetModule(2, ModuleTypes::T1);
  ExpandDbaseObject& t1 = table::Module(2);
  t1.Byte11 = 30;
  t1.Byte12 = 2;
  t1.Byte13 = 10;
  t1.Byte14 = 12;
  t1.Byte15 = 14;
  General().RingCount = 4;
  General().DialPrefix = "9";
  const Lines fullSection = {"M7340-T1, address = 2",
                             "\tModule Settings:",
                             "\t\tDisabled: Relay failure",
                             "\t\tDisabled: No dial tone detected",
                             "\tTelephone Settings:",
                             "\t\tRings Before Answer: 4",
                             "\t\tDialing Prefix: 9",
                             "\tRadio Settings:",
                             "\t\tPTT Warmup: 100 msec",
                             "\t\tCOS Detect: Busy Lo",
                             "\t\tAudio Level - Tx Tone: -10 dBm",
                             "\t\tAudio Level - Tx Voice: -14 dBm",
                             "\t\tAudio Level - Tx DTMF: -12 dBm",
                             "\t\tAudio Level - Receive: -30 dBm",
                             ""};
  EXPECT_EQ(ModuleLines(2), fullSection);

  struct Case {
    const char* name;
    std::function<void()> edit;
    int line;  // index in the section
    std::string text;
  };
  const Case cases[] = {
      {"never answers", [] { General().RingCount = 0; }, 5, "\t\tRings Before Answer: Never"},
      {"prefix with a pause", [] { General().DialPrefix = "9,5"; }, 6, "\t\tDialing Prefix: 9 plus a pause"},
      {"prefix beginning with a pause", [] { General().DialPrefix = ",9"; }, 6, "\t\tDialing Prefix:  plus a pause"},
      {"empty prefix: no line", [] { General().DialPrefix.clear(); }, 6, "\tRadio Settings:"},
      {"warm-up 0", [&] { t1.Value3 = 0; }, 8, "\t\tPTT Warmup: 00 msec"},
      {"warm-up 25", [&] { t1.Value3 = 25; }, 8, "\t\tPTT Warmup: 250 msec"},
      {"busy high", [&] { t1.Byte12 = 1; }, 9, "\t\tCOS Detect: Busy Hi"},
      {"COS disabled", [&] { t1.Byte12 = 3; }, 9, "\t\tCOS Detect: Disabled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    General().RingCount = 4;
    General().DialPrefix = "9";
    t1.Value3 = 10;
    t1.Byte12 = 2;
    c.edit();
    EXPECT_EQ(ModuleLines(2).at(size_t(c.line)), c.text);
  }
}

TEST_F(SummaryModulesTest, CellularSettingsMaskThePassword) {
  GeneralDbaseObject& g = General();
  g.ApnServer = "apn.carrier.example";
  g.CellUser = "user1";
  g.CellPassword = "kelv4";
  g.CellSmtpServer = "smtp.carrier.example";
  g.CellApn = "internet.example";
  g.SenderName = "pump@site.example";
  const Lines faults = {"\t\tDisabled: Relay failure", "\t\tDisabled: Cellphone is in roaming mode",
                        "\t\tDisabled: Cellphone status is unknown", "\t\tDisabled: Recieved signal strength is low"};
  SetModule(1, ModuleTypes::W1);
  EXPECT_EQ(ModuleLines(1), Join({{"M7340-W1, address = 1", "\tModule Settings:"}, faults,
                                   {"\tNetwork Settings:", "\t\tAPN server: apn.carrier.example", "\t\tAPN user: user1",
                                    "\t\tAPN password: ********", "\tEmail Settings:",
                                    "\t\tSMTP server: smtp.carrier.example", "\t\tAPN SMTP server: internet.example",
                                    "\t\tSender's name: pump@site.example", ""}}));
  g.CellPassword.clear();
  EXPECT_EQ(ModuleLines(1).at(9), "\t\tAPN password: ");

  for (int type : {ModuleTypes::W1 + 2, ModuleTypes::W1 + 3}) {
    SCOPED_TRACE(type);
    SetModule(1, type);
    const Lines all = ModuleLines(1);
    EXPECT_EQ(Lines(all.begin() + 6, all.end()),
              Lines({"\tEmail Settings:", "\t\tAPN server: apn.carrier.example", "\t\tSMTP server: smtp.carrier.example",
                     "\t\tSender's name: pump@site.example", ""}));
  }
}

TEST_F(SummaryModulesTest, P1Communications) {
  struct Case {
    const char* name;
    std::function<void(ExpandDbaseObject&)> edit;
    Lines section;  // from "\tCommunications Settings:" to the end
  };
  const Case cases[] = {
      {"defaults: Modbus RTU slave on RS-232 has no poll lines", nullptr,
       {"\tCommunications Settings:", "\t\tProtocol: Modbus RTU Slave", "\t\tConnector: RS-232", "\t\tBaud Rate: 9600",
        "\t\tParity: None", ""}},
      {"RTU slave on RS-485", [](auto& m) { m.Byte9 = 0x40; },
       {"\tCommunications Settings:", "\t\tProtocol: Modbus RTU Slave", "\t\tConnector: RS-485", "\t\tBaud Rate: 9600",
        "\t\tParity: None", ""}},
      {"Modbus TCP master: serial lines and poll lines", [](auto& m) { m.Byte9 = 137; m.Byte13 = 8; m.Byte10 = 2; },
       {"\tCommunications Settings:", "\t\tProtocol: Modbus TCP Master", "\t\tConnector: RS-232",
        "\t\tBaud Rate: 115200", "\t\tParity: Even", "\t\tPoll Interval: 100 msec", "\t\tPoll Timeout: 2500 msec",
        "\t\tPoll Retries: 2", ""}},
      {"Modbus TCP slave: no poll lines", [](auto& m) { m.Byte9 = 129; },
       {"\tCommunications Settings:", "\t\tProtocol: Modbus TCP Slave", "\t\tConnector: RS-232", "\t\tBaud Rate: 9600",
        "\t\tParity: None", ""}},
      {"DF1 on RS-485 with its checksum", [](auto& m) { m.Byte9 = 0x4F; m.Byte11 = 1; m.Byte10 = 1; m.Byte13 = 0; },
       {"\tCommunications Settings:", "\t\tProtocol: AB DF1 - SLC500", "\t\tConnector: RS-485", "\t\tBaud Rate: 300",
        "\t\tParity: Odd", "\t\tChecksum: BCC", "\t\tPoll Interval: 100 msec", "\t\tPoll Timeout: 2500 msec",
        "\t\tPoll Retries: 2", ""}},
      {"unknown baud and parity write no line", [](auto& m) { m.Byte9 = 0x4E; m.Byte13 = 9; m.Byte10 = 3; },
       {"\tCommunications Settings:", "\t\tProtocol: AB DF1 - PLC5", "\t\tConnector: RS-485", "\t\tChecksum: CRC",
        "\t\tPoll Interval: 100 msec", "\t\tPoll Timeout: 2500 msec", "\t\tPoll Retries: 2", ""}},
      {"Ethernet port in use", [](auto& m) { m.Byte14 = 1; m.Byte9 = 8; m.Value5 = 5; m.Value3 = 30; m.Byte12 = 4; },
       {"\tCommunications Settings:", "\t\tProtocol: Modbus RTU Master", "\t\tConnector: RS-232", "\t\tBaud Rate: 9600",
        "\t\tParity: None", "\t\tPoll Interval: 50 msec", "\t\tPoll Timeout: 300 msec", "\t\tPoll Retries: 4",
        "\tEthernet Port Settings:", "\t\tIP address: 192.168.0.50", "\t\tSubnet mask: 255.255.255.0",
        "\t\tDefault gateway: 192.168.0.1", "\t\tEmail server: 10.1.2.3", ""}},
  };
  General().EmailServerIp[0] = 10;
  General().EmailServerIp[1] = 1;
  General().EmailServerIp[2] = 2;
  General().EmailServerIp[3] = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetModule(7, ModuleTypes::P1);
    if (c.edit) c.edit(table::Module(7));
    const Lines all = ModuleLines(7);
    ASSERT_EQ(all.at(4), "\tCommunications Settings:");
    EXPECT_EQ(Lines(all.begin() + 4, all.end()), c.section);
  }
}

TEST_F(SummaryModulesTest, B1EthernetPort) {
  SetModule(3, ModuleTypes::B1);  // also sets the B1 network defaults
  const Lines all = ModuleLines(3);
  EXPECT_EQ(Lines(all.begin() + 4, all.end()),
            Lines({"\tEthernet Port Settings:", "\t\tIP address: 192.168.0.4", "\t\tSubnet mask: 255.255.255.0",
                   "\t\tDefault gateway: 192.168.0.1", "\t\tEmail server: 0.0.0.0", ""}));
}

TEST_F(SummaryModulesTest, P2Sections) {
  GeneralDbaseObject& g = General();
  g.WebUser = "admin";
  g.WebPassword = "secret";
  g.EmailServer = "mail.site.example";
  g.EmailUser = "pump";
  g.SmtpPort = 587;
  g.Rs232Protocol = 8;
  g.Rs232Baud = 5;
  g.Rs232PollInterval = 50;
  g.Rs232PollTimeout = 25;
  g.Rs485Protocol = 0;
  g.Rs485Baud = 3;
  g.Rs485Parity = 2;
  g.Rs485UnitId = 17;
  SetModule(9, ModuleTypes::P2);
  const Lines all = ModuleLines(9);
  EXPECT_EQ(Lines(all.begin() + 5, all.end()),
            Lines({"\tLocal Web Server Settings:", "\t\tIP address: 192.168.0.50", "\t\tSubnet mask: 255.255.255.0",
                   "\t\tDefault gateway: 192.168.0.1", "\t\tDNS Server: 192.168.0.1", "\t\tWebserver Username: admin",
                   "\tRemote Email Server Settings:", "\t\tEmail Server: mail.site.example", "\t\tEmail Port: 587",
                   "\t\tEmail Username: pump", "\tPLC Network Settings:", "\t\tIP address: 192.168.0.50",
                   "\t\tSubnet mask: 255.255.255.0", "\tCommunications Settings:",
                   "\t\tEthernetIp Input Assembly number: 110", "\t\tModbus/TCP Master Poll Interval: 1000 msec",
                   "\t\tModbus/TCP Slave Unit ID: 1",
                   "\t\tRS232 Port Protocol: Modbus RTU Master\n\t\t\t19200 baud, no parity\n\t\t\tPoll Interval: 500 msec"
                   "\n\t\t\tPoll Timeout: 250 msec\n\t\t\tPoll Retries: 2",
                   "\t\tRS485 Port Protocol: Modbus RTU Slave\n\t\t\tLocal Unit ID: 17\n\t\t\t4800 baud, even parity",
                   ""}));
}

TEST_F(SummaryModulesTest, PortProtocolTexts) {
  GeneralDbaseObject& g = General();
  struct Case {
    const char* name;
    std::function<void()> edit;
    P2SerialPort port;
    std::string text;
  };
  const Case cases[] = {
      {"not used by default", nullptr, P2SerialPort::Rs232, "not used"},
      {"DF1 with node number and checksum",
       [&] {
         g.Rs485Protocol = 14;
         g.Rs485UnitId = 3;
         g.Rs485Checksum = 1;
         g.Rs485Parity = 1;
         g.Rs485Retries = 5;
       },
       P2SerialPort::Rs485,
       "AB DF1 (p-p)\n\t\t\tLocal Node Num: 3\n\t\t\t9600 baud, odd parity, BCC checksum\n\t\t\tPoll Interval: 100 msec"
       "\n\t\t\tPoll Timeout: 2500 msec\n\t\t\tPoll Retries: 5"},
      {"DF1 to an SLC 500 is not a P2 protocol", [&] { g.Rs232Protocol = 15; }, P2SerialPort::Rs232, "not used"},
      {"baud index 7 and unknown parity",
       [&] {
         g.Rs232Protocol = 0;
         g.Rs232Baud = 7;
         g.Rs232Parity = 3;
       },
       P2SerialPort::Rs232, "Modbus RTU Slave\n\t\t\tLocal Unit ID: 1\n\t\t\t - , -"},
      {"each port its own baud rate",
       [&] {
         g.Rs232Protocol = g.Rs485Protocol = 8;
         g.Rs232Baud = 0;
         g.Rs485Baud = 6;
       },
       P2SerialPort::Rs485,
       "Modbus RTU Master\n\t\t\t38400 baud, no parity\n\t\t\tPoll Interval: 100 msec\n\t\t\tPoll Timeout: 2500 msec"
       "\n\t\t\tPoll Retries: 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultDatabase();
    DecodeDatabase();
    if (c.edit) c.edit();
    EXPECT_EQ(PortProtocolText(g, c.port), c.text);
  }
}

}  // namespace
