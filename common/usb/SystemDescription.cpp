#include "common/usb/SystemDescription.h"

namespace {

// The edition of a version 6 system by its product type code.
const char* EditionName(unsigned code) {
  switch (code) {
    case 1: return "Ultimate Edition";
    case 2: return "Home Basic Edition";
    case 3: return "Home Premium Edition";
    case 4: return "Enterprise Edition";
    case 6: return "Business Edition";
    case 7: return "Standard Edition";
    case 8: return "Datacenter Edition";
    case 9: return "Small Business Server";
    case 10: return "Enterprise Edition";
    case 11: return "Starter Edition";
    case 12: return "Datacenter Edition (core installation)";
    case 13: return "Standard Edition (core installation)";
    case 14: return "Enterprise Edition (core installation)";
    case 15: return "Enterprise Edition for Itanium-based Systems";
    case 17: return "Web Server Edition";
    case 18: return "Cluster Server Edition";
    case 48: return "Professional";
    default: return "";
  }
}

}  // namespace

SystemDescription DescribeSystem(const platform::SystemVersion& v) {
  SystemDescription d;
  const bool x64 = v.architecture == platform::kArchitectureX64;
  const bool itanium = v.architecture == platform::kArchitectureItanium;
  const bool x86 = v.architecture == platform::kArchitectureX86;
  if (!v.windowsNt) {
    if (v.systemText.empty()) return d;
    const bool is64 = x64 || itanium;
    if (is64) d.version |= kVersion64Bit;
    d.hasText = true;
    d.text = v.systemText + (is64 ? ", 64-bit" : ", 32-bit");
    return d;
  }
  if (v.major <= 4) return d;
  d.version = uint16_t(((v.major * 16 + v.minor) & 0xFF));
  d.hasText = true;
  const bool workstation = v.productType == 1;
  const unsigned suite = v.suiteMask;
  std::string& t = d.text;
  if (v.major == 6) {
    if (v.minor == 0) t = workstation ? "Windows Vista " : "Windows Server 2008 ";
    else if (v.minor == 1) t = workstation ? "Windows 7 " : "Windows Server 2008 R2 ";
    else if (v.minor == 2) t = workstation ? "Windows 8 " : "Windows Server 2012 ";
    t += EditionName(v.productKind);
  } else if (v.major == 5 && v.minor == 2) {
    if (v.serverR2) t = "Windows Server 2003 R2, ";
    else if (suite & 0x2000) t = "Windows Storage Server 2003";
    else if (suite & 0x8000) t = "Windows Home Server";
    else if (workstation && x64) {
      t = "Windows XP Professional x64 Edition";
      d.version |= kVersion64Bit;
    } else {
      t = "Windows Server 2003, ";
    }
    if (!workstation) {
      if (itanium) {
        d.version |= kVersion64Bit;
        if (suite & 0x80) t += "Datacenter Edition for Itanium-based Systems";
        else if (suite & 0x2) t += "Enterprise Edition for Itanium-based Systems";
      } else if (x64) {
        d.version |= kVersion64Bit;
        t += suite & 0x80 ? "Datacenter x64 Edition" : suite & 0x2 ? "Enterprise x64 Edition" : "Standard x64 Edition";
      } else {
        t += suite & 0x4000  ? "Compute Cluster Edition"
             : suite & 0x80  ? "Datacenter Edition"
             : suite & 0x2   ? "Enterprise Edition"
             : suite & 0x400 ? "Web Edition"
                             : "Standard Edition";
      }
    }
  } else if (v.major == 5 && v.minor == 1) {
    t = std::string("Windows XP ") + (suite & 0x200 ? "Home Edition" : "Professional");
  } else if (v.major == 5 && v.minor == 0) {
    t = "Windows 2000 ";
    d.isWindows2000 = true;
    t += workstation ? "Professional" : suite & 0x80 ? "Datacenter Server" : suite & 0x2 ? "Advanced Server" : "Server";
  }
  if (v.major >= 6) {
    if (x64) {
      t += ", 64-bit";
      d.version |= kVersion64Bit;
    } else if (x86) {
      t += ", 32-bit";
    }
  }
  return d;
}
