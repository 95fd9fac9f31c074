#include <algorithm>
#include <cmath>
#include <utility>

#include <tramoui/engine/tramo/job.h>
#include <tramoui/job_actions/disc_action.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/platform/notification_center.h>
#include <tramoui/settings/setting.h>
#include <tramoui/shared/errors.h>

namespace tramoui {

using namespace platform;

namespace {

using Action = CreateDiscJobAction;
using Disc = dulvar::CCreateDiskJobAction;
using File = Action::File;
using Text = JAOptional::Text;

struct MainTitle {
  double frameRate = 0;
  int32_t width = 0;
  int32_t height = 0;
  double pixelAspectRatio = 1;
};

// The first target of video alone that has a size and a rate, else the last of video alone.
MainTitle mainTitleOf(const TramoJob& job) {
  MainTitle title;
  for (const auto& target : job.targets()) {
    const auto setting = target->setting();
    if (!setting || setting->mediaTypes() != std::set<std::string>{SettingMediaTypeVideo}) continue;
    title = {setting->frameRate(), saturate<int32_t>(setting->encodedPixelWidth()),
             saturate<int32_t>(setting->encodedPixelHeight()), setting->pixelAspectRatio()};
    if (title.width > 0 && title.height > 0 && title.frameRate > 0) break;
  }
  return title;
}

double secondsEncoded(const TramoJob& job) {
  const auto engine = job.jobRef();
  if (!engine || !engine->inPoint().isValid()) return 0;
  const ustrel::CTimeCode& in = engine->inPoint();
  return in.atFrame(engine->outPoint().frameNumber() - in.frameNumber() + 1).seconds();
}

const std::shared_ptr<DiscRecordingDeviceManager>& deviceManager() {
  return DiscRecordingDeviceManager::sharedRecordingDeviceManager();
}

}  // namespace

const Class& Action::classInfo() {
  static const Class info =
      describe<Self, JobAction>("CreateDiscJobAction")
          .property("discTitle", &Self::discTitle, &Self::setDiscTitle)
          .property("volumeName", &Self::volumeName, &Self::setVolumeName)
          .property("layers", &Self::layers, &Self::setLayers)
          .property("buildType", &Self::buildType, &Self::setBuildType)
          .property("discAction", &Self::discAction, &Self::setDiscAction)
          .property("generateSubtitles", &Self::generateSubtitles, &Self::setGenerateSubtitles)
          .property("includeLoopMovie", &Self::includeLoopMovie, &Self::setIncludeLoopMovie)
          .property("discImageURL", &Self::discImageURL, &Self::setDiscImageURL)
          .property("discVideoSystem", &Self::discVideoSystem, &Self::setDiscVideoSystem)
          .property("mainTitleDuration", &Self::mainTitleDuration, &Self::setMainTitleDuration)
          .property("mainTitleFrameRate", &Self::mainTitleFrameRate, &Self::setMainTitleFrameRate)
          .property("mainTitlePixelAspectRatio", &Self::mainTitlePixelAspectRatio,
                    &Self::setMainTitlePixelAspectRatio)
          .property("discTemplateName", &Self::discTemplateName, &Self::setDiscTemplateName)
          .property("logoURL", &Self::logoURL, &Self::setLogoURL)
          .property("titleURL", &Self::titleURL, &Self::setTitleURL)
          .property("backgroundVideoURL", &Self::backgroundVideoURL, &Self::setBackgroundVideoURL)
          .property("backgroundAudioURL", &Self::backgroundAudioURL, &Self::setBackgroundAudioURL)
          .property("outputDevice", &Self::outputDevice, &Self::setOutputDevice)
          .property("discFormat", &Self::discFormat)
          .property("discFormatName", &Self::discFormatName)
          .property("supportsSubtitles", &Self::supportsSubtitles)
          .property("discTemplateNames", &Self::discTemplateNames)
          .property("discTemplatePreviewURLs", &Self::discTemplatePreviewURLs)
          .property("discTemplatePreviewURL", &Self::discTemplatePreviewURL)
          .property("discTemplateUsage", &Self::discTemplateUsage)
          .property("previewImage", &Self::previewImage)
          .property("logoFileName", &Self::logoFileName)
          .property("logoFilePath", &Self::logoFilePath)
          .property("titleFileName", &Self::titleFileName)
          .property("titleFilePath", &Self::titleFilePath)
          .property("backgroundVideoFileName", &Self::backgroundVideoFileName)
          .property("backgroundVideoFilePath", &Self::backgroundVideoFilePath)
          .property("backgroundAudioFileName", &Self::backgroundAudioFileName)
          .property("backgroundAudioFilePath", &Self::backgroundAudioFilePath)
          .property("outputDevices", &Self::outputDevices)
          .property("isUpdatingOutputDevices", &Self::isUpdatingOutputDevices)
          .property("outputDeviceName", &Self::outputDeviceName)
          .property("outputDeviceIORegistryPath", &Self::outputDeviceIORegistryPath)
          .property("outputDeviceIsHardDrive", &Self::outputDeviceIsHardDrive)
          .validator("volumeName", &Self::validateVolumeName)
          .affectedBy("outputDevice", {"outputDeviceName"})
          .affectedBy({"layers", "generateSubtitles", "supportsSubtitles"},
                      {"outputDevice", "outputDeviceName"})
          .affectedBy({"discTitle", "volumeName"}, {"jobCount"})
          .affectedBy({"logoFileName", "logoFilePath"}, {"logoURL"})
          .affectedBy({"titleFileName", "titleFilePath"}, {"titleURL"})
          .affectedBy({"backgroundVideoFileName", "backgroundVideoFilePath"},
                      {"backgroundVideoURL"})
          .affectedBy({"backgroundAudioFileName", "backgroundAudioFilePath"},
                      {"backgroundAudioURL"})
          .affectedBy("previewImage", {"discTemplateName", "backgroundVideoURL"})
          .mutableKeys({"discTitle", "volumeName", "layers", "buildType", "discAction",
                        "generateSubtitles", "includeLoopMovie", "discTemplateName", "logoURL",
                        "titleURL", "backgroundVideoURL", "backgroundAudioURL", "outputDevice",
                        "discImageURL"});
  return info;
}

const Class& DVDJobAction::classInfo() {
  static const Class info = describe<Self, CreateDiscJobAction>("DVDJobAction");
  return info;
}

const Class& BlurayJobAction::classInfo() {
  static const Class info = describe<Self, CreateDiscJobAction>("BlurayJobAction");
  return info;
}

bool Action::canWrap(const ActionRef& engine) const {
  return static_cast<bool>(engine.as<Disc>());
}

void Action::didInitialize() {
  takeEngineState();
  const auto follow = [this](const char* name, void (Action::*handler)()) {
    deviceListObservations_.push_back(NotificationCenter::defaultCenter().addObserver(
        name, deviceManager(), [this, handler](const Notification&) { (this->*handler)(); }));
  };
  follow(dulvar::DRDeviceManagerWillChangeDeviceList, &Action::deviceListWillChange);
  follow(dulvar::DRDeviceManagerDidChangeDeviceList, &Action::deviceListDidChange);
}

void Action::takeEngineState() {
  outputDevice_ = read({}, [](const Disc& disc) { return disc.outputDevice(); });
  previewImage_.reset();
}

Strings Action::discProperties() {
  return keysOf(classInfo().mutableKeys());
}

dulvar::DiscFormat Action::discFormat() const {
  return read({}, [](const Disc& disc) { return disc.discFormat(); });
}

Text Action::discTitle() const {
  return read({}, [&](const Disc& disc) { return shownTitle(disc.discTitle); });
}

void Action::setDiscTitle(const Text& title) {
  store("discTitle", &Disc::discTitle, title);
}

Text Action::volumeName() const {
  return stored(&Disc::volumeName);
}

void Action::setVolumeName(const Text& name) {
  store("volumeName", &Disc::volumeName, name);
}

bool Action::validateVolumeName(Text& name, Error* error) const {
  if (name && utf16Length(*name) > Disc::kMaxVolumeNameLength) {
    return fail(
        error,
        valueError(ErrorCode::VolumeNameTooLong, localizedString("CreateDiscVolumeNameTooLongMsg"),
                   localizedFormat("CreateDiscVolumeNameTooLongInfo", Disc::kMaxVolumeNameLength)));
  }
  name = read(Disc::kDefaultVolumeName,
              [&](const Disc& disc) { return disc.createVolumeNameFromString(name); });
  return true;
}

Action::Layers Action::layers() const {
  return stored(&Disc::layers);
}

void Action::setLayers(Layers layers) {
  store("layers", &Disc::layers, layers);
}

Action::BuildType Action::buildType() const {
  return stored(&Disc::buildType);
}

void Action::setBuildType(BuildType type) {
  store("buildType", &Disc::buildType, type);
}

Action::DiscAction Action::discAction() const {
  return stored(&Disc::discAction);
}

void Action::setDiscAction(DiscAction action) {
  store("discAction", &Disc::discAction, action);
}

bool Action::generateSubtitles() const {
  return stored(&Disc::generateSubtitles);
}

void Action::setGenerateSubtitles(bool generates) {
  store("generateSubtitles", &Disc::generateSubtitles, generates);
}

bool Action::includeLoopMovie() const {
  return stored(&Disc::includeLoopMovie);
}

void Action::setIncludeLoopMovie(bool includes) {
  store("includeLoopMovie", &Disc::includeLoopMovie, includes);
}

File Action::discImageURL() const {
  return stored(&Disc::discImageURL);
}

void Action::setDiscImageURL(const File& url) {
  store("discImageURL", &Disc::discImageURL, url);
}

void Action::finalizeForJob(TramoJob& job) {
  JobAction::finalizeForJob(job);
  if (job.countTargets() == 0) return;
  const auto self = retain(this);
  const MainTitle title = mainTitleOf(job);
  const double rate = std::round(title.frameRate);
  setMainTitleFrameRate(title.frameRate);
  setMainTitlePixelAspectRatio(title.pixelAspectRatio);
  setDiscVideoSystem(rate == 25 || rate == 50 ? VideoSystem::PAL : VideoSystem::NTSC);
  setMainTitleFrameSize(title.width, title.height);
  setMainTitleDuration(guarded(this, 0.0, [&] { return secondsEncoded(job); }));
}

Action::VideoSystem Action::discVideoSystem() const {
  return stored(&Disc::videoSystem);
}

void Action::setDiscVideoSystem(VideoSystem system) {
  store("discVideoSystem", &Disc::videoSystem, system);
}

double Action::mainTitleDuration() const {
  return stored(&Disc::mainTitleDuration);
}

void Action::setMainTitleDuration(double seconds) {
  store("mainTitleDuration", &Disc::mainTitleDuration, seconds);
}

void Action::mainTitleFrameSize(int32_t& width, int32_t& height) const {
  width = stored(&Disc::mainTitleWidth, width);
  height = stored(&Disc::mainTitleHeight, height);
}

void Action::setMainTitleFrameSize(int32_t width, int32_t height) {
  write([&](Disc& disc) {
    disc.mainTitleWidth = width;
    disc.mainTitleHeight = height;
  });
}

double Action::mainTitleFrameRate() const {
  return stored(&Disc::mainTitleFrameRate);
}

void Action::setMainTitleFrameRate(double rate) {
  store("mainTitleFrameRate", &Disc::mainTitleFrameRate, rate);
}

double Action::mainTitlePixelAspectRatio() const {
  return stored(&Disc::mainTitlePixelAspectRatio, 1.0);
}

void Action::setMainTitlePixelAspectRatio(double ratio) {
  store("mainTitlePixelAspectRatio", &Disc::mainTitlePixelAspectRatio, ratio);
}

std::vector<Action::DeviceRef> Action::outputDevices() const {
  return deviceManager()->devicesForDiscFormat(discFormat());
}

bool Action::isUpdatingOutputDevices() const {
  return deviceManager()->updatingDeviceList();
}

void Action::setOutputDevice(const DeviceRef& device) {
  const auto change = changing("outputDevice");
  outputDevice_ = device;
  write([&](Disc& disc) { disc.setOutputDevice(device.get()); });
}

std::string Action::outputDeviceName() const {
  return outputDevice_ ? outputDevice_->descString() : "";
}

std::string Action::outputDeviceIORegistryPath() const {
  return outputDevice_ ? outputDevice_->ioRegPath() : "";
}

bool Action::outputDeviceIsHardDrive() const {
  return !outputDevice_ || outputDevice_->isHardDriveDevice();
}

void Action::ejectOutputDevice() const {
  if (outputDevice_) outputDevice_->ejectMedia();
}

void Action::updateOutputDevice() {
  const auto change = changing("outputDevice");
  const auto devices = outputDevices();
  if (devices.empty() || std::ranges::count(devices, outputDevice_) > 0) return;
  const DeviceRef held = read({}, [](const Disc& disc) { return disc.outputDevice(); });
  setOutputDevice(held ? held : devices.front());
}

void Action::deviceListWillChange() {
  if (!std::exchange(isDeviceListChanging_, true)) willChangeValueForKey("outputDevices");
}

void Action::deviceListDidChange() {
  const auto self = retain(this);
  deviceListWillChange();  // For an action that was made between the two notifications.
  isDeviceListChanging_ = false;
  disableUndoRegistration();
  updateOutputDevice();
  didChangeValueForKey("outputDevices");
  enableUndoRegistration();
}

}  // namespace tramoui
