/*
 * Holds the settings for authoring a disc, stores them through field tables and checks them before
 * use. The DVD and Blu-ray actions add no fields of their own; they differ in the disc format,
 * which decides the recorders that outputDevice() searches. The recorder is kept as a path and
 * looked up afresh at each call, so it can vanish between calls. check() reports on the
 * destination first and then on the menu, and neither result holds back the other.
 */
#include <tramoui/engine/dulvar/actions/disc_actions.h>
#include <tramoui/engine/dulvar/actions/findings.h>
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/path.h>

namespace dulvar {

using ustrel::CFieldTable;
using ustrel::CURL;
using ustrel::fieldsOf;

// The first entry is also the default template of a new action, so the order matters. "Dusk" has
// no place for a logo.
std::vector<CDiscTemplate> CDiscTemplate::all() {
  constexpr int64_t kUsesAll = kUsesBackground | kUsesLogo | kUsesTitle;
  return {{"Black", kUsesAll}, {"White", kUsesAll}, {"Dusk", kUsesBackground | kUsesTitle}};
}

CURL CDiscTemplate::previewURL() const {
  return CURL::fileURL(platform::resourcePath("DiscTemplates/" + std::string(name) + ".png"));
}

const CFieldTable& CCreateDiskJobAction::fields() {
  static const CFieldTable table =
      fieldsOf<Self, CJobAction>()
          .field("discTitle", &Self::discTitle)
          .field("volumeName", &Self::volumeName)
          .field("layers", &Self::layers)
          .field("buildType", &Self::buildType)
          .field("discAction", &Self::discAction)
          .field("generateSubtitles", &Self::generateSubtitles)
          .field("includeLoopMovie", &Self::includeLoopMovie)
          .field("discImageURL", &Self::discImageURL)
          .field("device", &Self::devicePath_)
          .field("template", &Self::templateName)
          .field("logoURL", &Self::logoURL)
          .field("titleURL", &Self::titleURL)
          .field("backgroundVideoURL", &Self::backgroundVideoURL)
          .field("backgroundAudioURL", &Self::backgroundAudioURL)
          .field("videoSystem", &Self::videoSystem)
          .field("mainTitleDuration", &Self::mainTitleDuration)
          .field("mainTitleWidth", &Self::mainTitleWidth)
          .field("mainTitleHeight", &Self::mainTitleHeight)
          .field("mainTitleFrameRate", &Self::mainTitleFrameRate)
          .field("mainTitlePixelAspectRatio", &Self::mainTitlePixelAspectRatio);
  return table;
}

const CFieldTable& CDVDJobAction::fields() {
  static const CFieldTable table = fieldsOf<Self, CCreateDiskJobAction>();
  return table;
}

const CFieldTable& CBDJobAction::fields() {
  static const CFieldTable table = fieldsOf<Self, CCreateDiskJobAction>();
  return table;
}

// "My Film: Part 2!" becomes "MY_FILM_PART_2": a run of other characters gives one "_", and none
// is kept at the start or the end. Text with no letter or digit in ASCII, like absent text, gives
// the default name.
std::string CCreateDiskJobAction::createVolumeNameFromString(const CStringRef& text) const {
  std::string name;
  for (const char character : platform::asciiUppercase(text.value_or(""))) {
    // Checked before anything is added, so the name cannot exceed the limit, even by a "_".
    if (name.size() == kMaxVolumeNameLength) break;
    if ((character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9')) {
      name += character;
    } else if (!name.empty() && !name.ends_with('_')) {
      name += '_';
    }
  }
  if (name.ends_with('_')) name.pop_back();
  return name.empty() ? kDefaultVolumeName : name;
}

std::optional<CDiscTemplate> CCreateDiskJobAction::discTemplate() const {
  for (const CDiscTemplate& candidate : CDiscTemplate::all()) {
    if (candidate.name == templateName) return candidate;
  }
  return std::nullopt;
}

std::shared_ptr<DiscRecordingDevice> CCreateDiskJobAction::outputDevice() const {
  if (!devicePath_) return nullptr;
  const auto& manager = DiscRecordingDeviceManager::sharedRecordingDeviceManager();
  for (const auto& device : manager->devicesForDiscFormat(discFormat())) {
    if (device->ioRegPath() == devicePath_) return device;
  }
  return nullptr;
}

// Only the path is kept, never the pointer, so the device need not outlive the call. Null clears
// the choice.
void CCreateDiskJobAction::setOutputDevice(const DiscRecordingDevice* device) {
  devicePath_ = device ? CStringRef(device->ioRegPath()) : std::nullopt;
}

void CCreateDiskJobAction::prepare() {
  const auto& manager = DiscRecordingDeviceManager::sharedRecordingDeviceManager();
  // While the device list is still being updated, a missing recorder may yet turn up, so its path
  // is forgotten only once the list is settled.
  if (!outputDevice() && !manager->updatingDeviceList()) devicePath_.reset();
}

void CCreateDiskJobAction::check(const IJobRequest&, Errors& findings) {
  checkDestination(findings);
  checkMenu(findings);
}

void CCreateDiskJobAction::checkDestination(Errors& findings) const {
  if (buildType == BuildType::Disc) {
    const auto device = outputDevice();
    // A hard drive does not count as a recorder and is reported just like a missing device.
    if (device && !device->isHardDriveDevice()) return;
    findings.push_back(finding(Finding::NoDiscRecorder, "NoDiscRecorderMsg"));
  } else if (buildType != BuildType::ImageFile && buildType != BuildType::Folder) {
    // The enumeration is a stored number, so a document can bring in a value that has no name
    // here.
    findings.push_back(finding(Finding::UnknownBuildType, "DiscBuildTypeUnknownMsg"));
  } else if (discImageURL) {
    const auto path = discImageURL->getFileSystemPath();
    std::optional<CURL> folder;
    // The image need not exist yet, so its parent is checked: "/Movies/Film.iso" needs "/Movies"
    // to be writable. A URL without a file system path leaves `folder` empty, which
    // checkOutputFolder() reports as having no folder.
    if (path) folder = CURL::fileURL(platform::deletingLastPathComponent(*path));
    checkOutputFolder(*this, folder, findings);
  }
}

void CCreateDiskJobAction::checkMenu(Errors& findings) const {
  const auto menu = discTemplate();
  if (!menu) {
    // Without a template there is no `usage` to compare the files with, so the check ends here.
    findings.push_back(
        finding(Finding::UnknownDiscTemplate, "DiscTemplateUnknownMsg", templateName.value_or("")));
    return;
  }
  const auto checkFile = [&](const std::optional<CURL>& file, int64_t place) {
    if (!file) return;
    // A logo with "Dusk" is tested as 5 & 2, which is 0. That gives only a warning, and whether
    // the unused file exists is not looked at.
    if ((menu->usage & place) == 0) {
      findings.push_back(finding(Finding::MenuFileUnused, "DiscMenuFileUnusedMsg", menu->name,
                                 file->lastPathComponent()));
    } else if (!platform::isRegularFile(file->getFileSystemPath().value_or(""))) {
      findings.push_back(finding(Finding::MenuFileMissing, "DiscMenuFileMissingMsg", file->path()));
    }
  };
  checkFile(logoURL, CDiscTemplate::kUsesLogo);
  checkFile(titleURL, CDiscTemplate::kUsesTitle);
  checkFile(backgroundVideoURL, CDiscTemplate::kUsesBackground);
  checkFile(backgroundAudioURL, CDiscTemplate::kUsesBackground);
}

}  // namespace dulvar
