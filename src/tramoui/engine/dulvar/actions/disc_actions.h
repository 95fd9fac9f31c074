#pragma once

#include <tramoui/engine/dulvar/disc_recording.h>
#include <tramoui/engine/dulvar/job_action.h>

namespace dulvar {

/// The look of a disc's menu.
struct CDiscTemplate {
  // The bits of `usage`: which of the user's pictures the menu has a place for.
  static constexpr int64_t kUsesBackground = 1;
  static constexpr int64_t kUsesLogo = 2;
  static constexpr int64_t kUsesTitle = 4;

  static std::vector<CDiscTemplate> all();

  ustrel::CURL previewURL() const;

  std::string_view name;
  int64_t usage = 0;
};

/// Authors a disc with a menu from the job's video and audio outputs.
class CCreateDiskJobAction : public CJobAction {
  TRAMO_XML_OBJECT(CCreateDiskJobAction)

 public:
  enum class Layers : int32_t { Automatic = 0, Single = 1, Double = 2 };
  enum class BuildType : int32_t { ImageFile = 0, Folder = 1, Disc = 2 };
  /// What a player does when the disc is inserted.
  enum class DiscAction : int32_t { ShowMenu = 0, PlayMovie = 1 };
  enum class VideoSystem : int32_t { NTSC = 0, PAL = 1 };

  static constexpr size_t kMaxVolumeNameLength = 30;
  static constexpr char kDefaultVolumeName[] = "DISC";

  /// What every disc file system takes: capitals and digits, with "_" for whatever lies between.
  std::string createVolumeNameFromString(const CStringRef& text) const;

  virtual DiscFormat discFormat() const = 0;
  bool requiresVideo() const override { return true; }
  bool requiresAudio() const override { return true; }

  /// Forgets a device that has gone since the job was stored.
  void prepare() override;

  /// Nothing when no template has the chosen name.
  std::optional<CDiscTemplate> discTemplate() const;
  /// Null when none is chosen, or when that device is no longer there.
  std::shared_ptr<DiscRecordingDevice> outputDevice() const;
  void setOutputDevice(const DiscRecordingDevice* device);

  CStringRef discTitle;
  CStringRef volumeName = kDefaultVolumeName;
  Layers layers = Layers::Automatic;
  BuildType buildType = BuildType::ImageFile;
  DiscAction discAction = DiscAction::ShowMenu;
  bool generateSubtitles = false;
  bool includeLoopMovie = false;
  /// Without one, the image or folder is written beside the job's outputs.
  std::optional<ustrel::CURL> discImageURL;

  CStringRef templateName{CDiscTemplate::all().front().name};
  std::optional<ustrel::CURL> logoURL;
  std::optional<ustrel::CURL> titleURL;
  std::optional<ustrel::CURL> backgroundVideoURL;
  std::optional<ustrel::CURL> backgroundAudioURL;

  VideoSystem videoSystem = VideoSystem::NTSC;
  /// In seconds.
  double mainTitleDuration = 0;
  int32_t mainTitleWidth = 0;
  int32_t mainTitleHeight = 0;
  double mainTitleFrameRate = 0;
  double mainTitlePixelAspectRatio = 1;

 private:
  void check(const IJobRequest& job, Errors& findings) override;
  void checkDestination(Errors& findings) const;
  void checkMenu(Errors& findings) const;

  CStringRef devicePath_;
};

class CDVDJobAction : public CCreateDiskJobAction {
  TRAMO_ACTION_KIND(CDVDJobAction, "dvd", "DVDJobActionName")

 public:
  DiscFormat discFormat() const override { return DiscFormat::DVD; }
};

class CBDJobAction : public CCreateDiskJobAction {
  TRAMO_ACTION_KIND(CBDJobAction, "bluray", "BlurayJobActionName")

 public:
  DiscFormat discFormat() const override { return DiscFormat::BluRay; }
};

}  // namespace dulvar
