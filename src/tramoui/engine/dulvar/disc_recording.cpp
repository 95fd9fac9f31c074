#include <algorithm>

#include <tramoui/engine/dulvar/disc_recording.h>
#include <tramoui/platform/localization.h>
#include <tramoui/platform/notification_center.h>

namespace dulvar {
namespace {

using platform::Class;
using platform::describe;
using Manager = DiscRecordingDeviceManager;

constexpr char kHardDrivePath[] = "hard-drive";

std::shared_ptr<DiscDevices> host() {
  return platform::HostServices::shared().get<DiscDevices>();
}

}  // namespace

const Class& DiscRecordingDevice::classInfo() {
  static const Class info = describe<Self, Object>("DiscRecordingDevice")
                                .property("descString", &Self::descString)
                                .property("ioRegPath", &Self::ioRegPath)
                                .property("isHardDriveDevice", &Self::isHardDriveDevice);
  return info;
}

bool DiscRecordingDevice::records(DiscFormat format) const {
  return isHardDrive_ || std::ranges::count(recorder_.formats, format) > 0;
}

void DiscRecordingDevice::ejectMedia() const {
  if (!isHardDrive_) host()->eject(recorder_.path);
}

const Class& Manager::classInfo() {
  static const Class info = describe<Self, Object>("DiscRecordingDeviceManager")
                                .property("updatingDeviceList", &Self::updatingDeviceList);
  return info;
}

const std::shared_ptr<Manager>& Manager::sharedRecordingDeviceManager() {
  static const auto& manager = *new std::shared_ptr(construct<Manager>());
  return manager;
}

Manager::Devices Manager::devicesForDiscFormat(DiscFormat format) {
  if (devices_.empty()) devices_ = findDevices();
  Devices devices = devices_;
  std::erase_if(devices, [&](const auto& device) { return !device->records(format); });
  return devices;
}

bool Manager::updatingDeviceList() const {
  return host()->isSearching();
}

void Manager::updateDeviceList() {
  Devices found = findDevices();
  if (found == devices_) return;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post(DRDeviceManagerWillChangeDeviceList, retain(this));
  devices_ = std::move(found);
  center.post(DRDeviceManagerDidChangeDeviceList, retain(this));
}

Manager::Devices Manager::findDevices() const {
  Devices found;
  const auto add = [&](const DiscDevices::Recorder& recorder, bool isHardDrive) {
    const auto known = std::ranges::find_if(
        devices_, [&](const auto& device) { return device->recorder_ == recorder; });
    found.push_back(
        known != devices_.end() ? *known : construct<DiscRecordingDevice>(recorder, isHardDrive));
  };
  add({platform::localizedString("HardDriveDeviceName"), kHardDrivePath, {}}, true);
  for (const DiscDevices::Recorder& recorder : host()->recorders()) add(recorder, false);
  return found;
}

}  // namespace dulvar
