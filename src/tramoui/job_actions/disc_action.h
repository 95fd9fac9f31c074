#pragma once

#include <tramoui/engine/dulvar/actions/disc_actions.h>
#include <tramoui/job_actions/job_action.h>
#include <tramoui/platform/image.h>

namespace tramoui {

using dulvar::DiscRecordingDevice;
using dulvar::DiscRecordingDeviceManager;

/// Burns the outputs to a disc with a menu, or writes that disc as an image or a folder. Its
/// initializers answer null for an engine action that makes no disc.
class CreateDiscJobAction : public JobAction {
  TRAMO_JOB_ACTION(CreateDiscJobAction)

 public:
  using Layers = dulvar::CCreateDiskJobAction::Layers;
  using BuildType = dulvar::CCreateDiskJobAction::BuildType;
  using DiscAction = dulvar::CCreateDiskJobAction::DiscAction;
  using VideoSystem = dulvar::CCreateDiskJobAction::VideoSystem;
  using DeviceRef = std::shared_ptr<DiscRecordingDevice>;
  using File = std::optional<URL>;

  /// The `mutableProperties` of every disc action.
  static Strings discProperties();

  // The disc.

  dulvar::DiscFormat discFormat() const;
  Text discFormatName() const { return actionType(); }
  /// For several jobs, a text that says that each gets its own.
  Text discTitle() const;
  void setDiscTitle(const Text& title);
  Text volumeName() const;
  void setVolumeName(const Text& name);
  /// Refuses a name that is too long, and makes any other one that a disc can have.
  bool validateVolumeName(Text& name, Error* error = nullptr) const;
  Layers layers() const;
  void setLayers(Layers layers);
  BuildType buildType() const;
  void setBuildType(BuildType type);
  DiscAction discAction() const;
  void setDiscAction(DiscAction action);
  bool supportsSubtitles() const { return true; }
  bool generateSubtitles() const;
  void setGenerateSubtitles(bool generates);
  bool includeLoopMovie() const;
  void setIncludeLoopMovie(bool includes);
  File discImageURL() const;
  void setDiscImageURL(const File& url);

  // The main title, which `finalizeForJob` takes from the job.

  void finalizeForJob(TramoJob& job) override;
  VideoSystem discVideoSystem() const;
  void setDiscVideoSystem(VideoSystem system);
  /// In seconds.
  double mainTitleDuration() const;
  void setMainTitleDuration(double seconds);
  /// After a failure of the engine, both are as they were.
  void mainTitleFrameSize(int32_t& width, int32_t& height) const;
  void setMainTitleFrameSize(int32_t width, int32_t height);
  double mainTitleFrameRate() const;
  void setMainTitleFrameRate(double rate);
  double mainTitlePixelAspectRatio() const;
  void setMainTitlePixelAspectRatio(double ratio);

  // The menu.

  virtual Strings discTemplateNames() const;
  /// In the order of the names.
  virtual std::vector<URL> discTemplatePreviewURLs() const;
  Text discTemplateName() const;
  void setDiscTemplateName(const Text& name);
  File discTemplatePreviewURL() const;
  /// The bits of `dulvar::CDiscTemplate`.
  int64_t discTemplateUsage() const;
  /// The background picture, a still of the background movie, or else the template's preview.
  std::shared_ptr<Image> previewImage() const;

  File logoURL() const;
  void setLogoURL(const File& url);
  Text logoFileName() const { return nameOf(logoURL()); }
  Text logoFilePath() const { return pathOf(logoURL()); }
  File titleURL() const;
  void setTitleURL(const File& url);
  Text titleFileName() const { return nameOf(titleURL()); }
  Text titleFilePath() const { return pathOf(titleURL()); }
  File backgroundVideoURL() const;
  void setBackgroundVideoURL(const File& url);
  Text backgroundVideoFileName() const { return nameOf(backgroundVideoURL()); }
  Text backgroundVideoFilePath() const { return pathOf(backgroundVideoURL()); }
  File backgroundAudioURL() const;
  void setBackgroundAudioURL(const File& url);
  Text backgroundAudioFileName() const { return nameOf(backgroundAudioURL()); }
  Text backgroundAudioFilePath() const { return pathOf(backgroundAudioURL()); }

  // The device.

  std::vector<DeviceRef> outputDevices() const;
  bool isUpdatingOutputDevices() const;
  /// Null until one is chosen.
  DeviceRef outputDevice() const { return outputDevice_; }
  void setOutputDevice(const DeviceRef& device);
  std::string outputDeviceName() const;
  std::string outputDeviceIORegistryPath() const;
  bool outputDeviceIsHardDrive() const;
  void ejectOutputDevice() const;
  /// Chooses another device unless the chosen one is still there.
  void updateOutputDevice();
  // The device manager's two notifications call these.
  void deviceListWillChange();
  void deviceListDidChange();

 protected:
  CreateDiscJobAction() = default;

  void didInitialize() override;
  void takeEngineState() override;

 private:
  static Text nameOf(const File& url) { return url ? Text(url->lastPathComponent()) : Text(); }
  static Text pathOf(const File& url) { return url ? Text(url->path()) : Text(); }

  bool canWrap(const ActionRef& engine) const final;

  DeviceRef outputDevice_;
  mutable std::shared_ptr<Image> previewImage_;
  Observations deviceListObservations_;
  bool isDeviceListChanging_ = false;
};

class DVDJobAction : public CreateDiscJobAction {
  TRAMO_JOB_ACTION_OF_KIND(DVDJobAction, dulvar::CDVDJobAction)

 protected:
  DVDJobAction() = default;
};

class BlurayJobAction : public CreateDiscJobAction {
  TRAMO_JOB_ACTION_OF_KIND(BlurayJobAction, dulvar::CBDJobAction)

 protected:
  BlurayJobAction() = default;
};

}  // namespace tramoui
