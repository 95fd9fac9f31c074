#pragma once

#include <tramoui/platform/host_services.h>
#include <tramoui/platform/object.h>

namespace dulvar {

namespace platform = tramoui::platform;

/// Posted by the device manager before and after a disc recorder comes or goes.
inline constexpr char DRDeviceManagerWillChangeDeviceList[] = "DRDeviceManagerWillChangeDeviceList";
inline constexpr char DRDeviceManagerDidChangeDeviceList[] = "DRDeviceManagerDidChangeDeviceList";

enum class DiscFormat : int32_t { DVD = 0, BluRay = 1 };

/// The computer's disc recorders. When they change, the host calls the device manager's
/// `updateDeviceList`.
class DiscDevices : public platform::HostService {
 public:
  struct Recorder {
    std::string name;
    /// Tells it from every other, and stays the same from one run to the next.
    std::string path;
    std::vector<DiscFormat> formats;

    bool operator==(const Recorder&) const = default;
  };

  virtual std::vector<Recorder> recorders() { return {}; }
  /// Whether the search for recorders is still going on.
  virtual bool isSearching() { return false; }
  virtual void eject(const std::string& /*path*/) {}
};

/// Where a disc can be written: a recorder, or the hard drive for an image or a folder.
class DiscRecordingDevice : public platform::Object {
  TRAMO_OBJECT(DiscRecordingDevice)

 public:
  const std::string& descString() const { return recorder_.name; }
  const std::string& ioRegPath() const { return recorder_.path; }
  bool isHardDriveDevice() const { return isHardDrive_; }
  bool records(DiscFormat format) const;
  void ejectMedia() const;

 private:
  friend class DiscRecordingDeviceManager;

  DiscRecordingDevice(DiscDevices::Recorder recorder, bool isHardDrive)
      : recorder_(std::move(recorder)), isHardDrive_(isHardDrive) {}

  DiscDevices::Recorder recorder_;
  bool isHardDrive_;
};

/// Has one object for each device, for as long as that device is there. Main thread only.
class DiscRecordingDeviceManager : public platform::Object {
  TRAMO_OBJECT(DiscRecordingDeviceManager)

 public:
  using Devices = std::vector<std::shared_ptr<DiscRecordingDevice>>;

  static const std::shared_ptr<DiscRecordingDeviceManager>& sharedRecordingDeviceManager();

  /// The hard drive comes first.
  Devices devicesForDiscFormat(DiscFormat format);
  bool updatingDeviceList() const;
  /// Asks the host again, and posts the two notifications if anything has changed.
  void updateDeviceList();

 private:
  DiscRecordingDeviceManager() = default;

  Devices findDevices() const;

  Devices devices_;  // Empty until somebody asks.
};

}  // namespace dulvar
