#include <algorithm>

#include <tramoui/jobs/machine_info.h>
#include <tramoui/platform/files.h>

namespace tramoui {
namespace {

using namespace platform;

std::string attribute(const std::string& path) {
  const std::string text = readFile(path).value_or("");
  return std::string(trimmed(text.c_str()));  // The device tree ends its texts with a null.
}

// The first by name that has an address; real hardware comes before bridges and tunnels.
std::string primaryAddress(const std::string& sysfs) {
  const std::string folder = sysfs + "/class/net/";
  Strings names = directoryContents(folder).value_or(Strings());
  std::stable_partition(names.begin(), names.end(), [&](const std::string& name) {
    return fileExists(folder + name + "/device");
  });
  for (const std::string& name : names) {
    std::string address = attribute(folder + name + "/address");
    if (address.find_first_not_of("0:") != std::string::npos) return address;
  }
  return "";
}

}  // namespace

std::string MachineInfo::ethernetMACAddressStringWithDelimiter(char delimiter,
                                                               const std::string& sysfs) {
  const std::string address = primaryAddress(sysfs);
  if (address.empty()) return "Unknown MAC Address";
  return replaceAll(asciiUppercase(address), ":", std::string(delimiter ? 1 : 0, delimiter));
}

std::string MachineInfo::serialNumberString(const std::string& sysfs) {
  for (const char* file :
       {"/class/dmi/id/product_serial", "/firmware/devicetree/base/serial-number"}) {
    if (std::string serial = attribute(sysfs + file); !serial.empty()) return serial;
  }
  return "Unknown Serial #";
}

}  // namespace tramoui
