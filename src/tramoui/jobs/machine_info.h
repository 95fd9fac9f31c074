#pragma once

#include <string>

namespace tramoui {

/// What identifies this computer. `sysfs` is where the kernel's device tree is mounted.
struct MachineInfo {
  /// Of the primary network interface, in capitals; a `delimiter` of 0 stands for none.
  static std::string ethernetMACAddressStringWithDelimiter(char delimiter,
                                                           const std::string& sysfs = "/sys");
  static std::string ethernetMACAddressString() {
    return ethernetMACAddressStringWithDelimiter(':');
  }

  /// Most systems show it to the administrator alone.
  static std::string serialNumberString(const std::string& sysfs = "/sys");
};

}  // namespace tramoui
