/*
 * Gathers separate channel files into one group, checks them, and writes or reads the property
 * list that stands for the group. A file finds its channel by the suffix of its name; from then on
 * the channel is an index shared by the names table and the array of URLs. Changes of a channel
 * pass through storeChannel, which announces them, while the change count is kept by its callers.
 * Groups built from URLs have their audio files opened and checked at once, but a group read from
 * a metafile is unchecked until validate is called.
 */
#include <algorithm>
#include <cerrno>
#include <cmath>

#include <tramoui/encoder_settings/surround_sound_info.h>
#include <tramoui/engine/tramo/media_extended.h>
#include <tramoui/engine/ustrel/media/media_factory.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/property_list.h>
#include <tramoui/shared/engine_guard.h>
#include <tramoui/shared/errors.h>

namespace tramoui {

using namespace platform;

namespace {

namespace media = ustrel::CVideoUtilities;
using Location = KRSurroundSoundInfo::Location;

// One row per channel; the row's index is the channel's number, so the table and the enum must
// change together.
struct ChannelNames {
  const char* property;
  /// The channel's label, by which a metafile knows it.
  const char* metafileKey;
  // Spellings that mark a file as this channel's. An unused place stays an empty view, and a row
  // without any spelling can't be reached by file name.
  std::string_view suffixes[2];
};

// In the order of `KRSurroundSoundInfo::Channel`.
constexpr ChannelNames kChannels[] = {
    {"leftChannel", "1", {"-L"}},
    {"centerChannel", "3", {"-C"}},
    {"rightChannel", "2", {"-R"}},
    {"leftSurroundChannel", "5", {"-Ls", "-RL"}},
    {"centerSurroundChannel", "9", {"-S", "-RC"}},
    {"rightSurroundChannel", "6", {"-Rs", "-RR"}},
    {"LFEScreenChannel", "4", {"-LFE"}},
    {"videoChannel", "4294967295", {}},
};

// 11323 days of 86400 seconds: 31 years with 8 leap days.
constexpr double kSecondsFrom1970To2001 = 978'307'200;

struct FileName {
  /// Without extension and suffix.
  std::string base;
  // Index into the names table, or empty when no suffix matched; base is then the whole name.
  std::optional<size_t> channel;
};

// Matches the end of the name, with case. "Mix-Ls.aif" loses its extension, fails "-L" because it
// ends in "Ls", then matches "-Ls" and gives base "Mix" and the left surround channel. Each suffix
// starts with its hyphen, so no suffix is the tail of another and the order of the rows doesn't
// affect the result.
FileName fileNameOf(const URL& url) {
  const std::string name = deletingPathExtension(url.lastPathComponent());
  for (size_t channel = 0; channel < std::size(kChannels); ++channel) {
    for (const std::string_view suffix : kChannels[channel].suffixes) {
      // Every string ends with an empty one, so without the first test the unused second place of
      // the left channel would claim nearly any file.
      if (suffix.empty() || !name.ends_with(suffix)) continue;
      return {name.substr(0, name.size() - suffix.size()), channel};
    }
  }
  return {name, std::nullopt};
}

// Asks the media factory only about an existing regular file; a missing URL, another scheme or a
// directory gives a default asset.
ustrel::CAsset assetAt(const Location& url) {
  if (!url || !url->isFileURL() || !isRegularFile(url->path())) return {};
  return ustrel::AVFoundationMediaFactory::assetWithURL(*url);
}

}  // namespace

const Class& KRSurroundSoundInfo::classInfo() {
  // The property names must equal those in the names table, since storeChannel announces changes
  // under the table's names. Duration depends on the video channel too, because URLs includes it;
  // hasAudio does not.
  static const Class info =
      describe<Self, Object>("KRSurroundSoundInfo")
          .property("leftChannel", &Self::leftChannel, &Self::setLeftChannel)
          .validator("leftChannel", &Self::validateLeftChannel)
          .property("centerChannel", &Self::centerChannel, &Self::setCenterChannel)
          .validator("centerChannel", &Self::validateCenterChannel)
          .property("rightChannel", &Self::rightChannel, &Self::setRightChannel)
          .validator("rightChannel", &Self::validateRightChannel)
          .property("leftSurroundChannel", &Self::leftSurroundChannel,
                    &Self::setLeftSurroundChannel)
          .validator("leftSurroundChannel", &Self::validateLeftSurroundChannel)
          .property("centerSurroundChannel", &Self::centerSurroundChannel,
                    &Self::setCenterSurroundChannel)
          .validator("centerSurroundChannel", &Self::validateCenterSurroundChannel)
          .property("rightSurroundChannel", &Self::rightSurroundChannel,
                    &Self::setRightSurroundChannel)
          .validator("rightSurroundChannel", &Self::validateRightSurroundChannel)
          .property("LFEScreenChannel", &Self::LFEScreenChannel, &Self::setLFEScreenChannel)
          .validator("LFEScreenChannel", &Self::validateLFEScreenChannel)
          .property("videoChannel", &Self::videoChannel, &Self::setVideoChannel)
          .validator("videoChannel", &Self::validateVideoChannel)
          .property("changeCount", &Self::changeCount)
          .property("hasAudio", &Self::hasAudio)
          .property("duration", &Self::duration)
          .property("URLs", &Self::URLs)
          .affectedBy({"hasAudio", "duration"},
                      {"leftChannel", "centerChannel", "rightChannel", "leftSurroundChannel",
                       "centerSurroundChannel", "rightSurroundChannel", "LFEScreenChannel"})
          .affectedBy("duration", {"videoChannel"});
  return info;
}

Strings KRSurroundSoundInfo::allPropertyKeys() {
  Strings keys;
  for (const ChannelNames& channel : kChannels) keys.emplace_back(channel.property);
  return keys;
}

Strings KRSurroundSoundInfo::audioPropertyKeys() {
  Strings keys = allPropertyKeys();
  // Video is the first index after the audio channels, so it is also their number, and cutting the
  // list there drops just the video key.
  keys.resize(Video);
  return keys;
}

std::optional<std::string> KRSurroundSoundInfo::propertyKeyForURL(const URL& url) {
  const auto channel = fileNameOf(url).channel;
  return channel ? std::optional<std::string>(kChannels[*channel].property) : std::nullopt;
}

bool KRSurroundSoundInfo::areValidFiles(const Strings& paths) {
  // The limit is one file per audio channel. Two files with the same suffix still pass, as only
  // the count and each single name are looked at.
  return paths.size() <= Video && std::ranges::all_of(paths, [](const std::string& path) {
           return propertyKeyForURL(URL::fileURL(path)).has_value();
         });
}

std::shared_ptr<KRSurroundSoundInfo> KRSurroundSoundInfo::initWithURLs(const std::vector<URL>& urls,
                                                                       Error* error) {
  auto group = construct<KRSurroundSoundInfo>();
  for (const URL& url : urls) {
    const auto channel = fileNameOf(url).channel;
    // The suffix is tested first, so a name without one is refused before its file is opened. The
    // first bad file ends the whole group; with two files for one channel, the later one stays.
    if (!channel || !group->validateAudioURL(url, error)) return nullptr;
    group->setChannel(*channel, url);
  }
  return group;
}

std::shared_ptr<KRSurroundSoundInfo> KRSurroundSoundInfo::initWithFilenames(const Strings& paths,
                                                                            Error* error) {
  std::vector<URL> urls;
  for (const std::string& path : paths) urls.push_back(URL::fileURL(path));
  return initWithURLs(urls, error);
}

std::shared_ptr<KRSurroundSoundInfo> KRSurroundSoundInfo::initWithContentsOfFile(
    const std::string& path, Error*) {
  const auto metafile = readPropertyList(path);
  if (!metafile || !metafile->dictionary()) return nullptr;
  // An empty list of URLs passes the loop in initWithURLs untouched, so this group is not null.
  auto group = init();
  for (size_t channel = 0; channel < kChannelCount; ++channel) {
    const auto file = (*metafile)[kChannels[channel].metafileKey].as<std::string>();
    if (!file.empty()) group->setChannel(channel, URL::fileURL(file));
  }
  return group;
}

bool KRSurroundSoundInfo::storeChannel(size_t channel, const Location& url) {
  // Leaves before assign, so an unchanged URL is neither announced nor counted.
  if (url == channels_[channel]) return false;
  assign(kChannels[channel].property, channels_[channel], url);
  return true;
}

void KRSurroundSoundInfo::setChannel(size_t channel, const Location& url) {
  if (storeChannel(channel, url)) incrementChangeCount();
}

// Clears channels through storeChannel rather than setChannel so that the whole reset counts as
// one change, not up to eight. The count rises even if the group was already empty.
void KRSurroundSoundInfo::reset() {
  for (size_t channel = 0; channel < kChannelCount; ++channel) storeChannel(channel, std::nullopt);
  incrementChangeCount();
}

bool KRSurroundSoundInfo::hasAudio() const {
  return std::any_of(channels_.begin(), channels_.begin() + Video,
                     [](const Location& url) { return url.has_value(); });
}

double KRSurroundSoundInfo::duration() const {
  double longest = 0;
  // The lambda raises longest by reference; it starts at zero, which is the answer for a group
  // without files.
  guarded(this, [&] {
    for (const URL& url : URLs()) {
      longest = std::max(longest, tramo::CMediaExtended::New(url)->duration().seconds());
    }
  });
  return longest;
}

std::vector<URL> KRSurroundSoundInfo::URLs() const {
  std::vector<URL> urls;
  for (const Location& url : channels_) {
    // A file used for several channels is listed once, at its first channel. The result follows
    // channel order, so audio files come before the video file.
    if (url && std::ranges::count(urls, *url) == 0) urls.push_back(*url);
  }
  return urls;
}

bool KRSurroundSoundInfo::validate(Error* error) const {
  for (size_t channel = 0; channel < Video; ++channel) {
    if (channels_[channel] && !validateAudioURL(channels_[channel], error)) return false;
  }
  // With a video file the audio channels may all be empty; without one, at least one audio file is
  // needed.
  return videoChannel() ? validateVideoURL(videoChannel(), error) : hasAudio();
}

bool KRSurroundSoundInfo::validateAudioURL(const Location& url, Error* error) const {
  return assetAt(url).audioTrackCount > 0 ||
         fail(error, valueError(ErrorCode::InvalidAudioFile, localizedString("InvalidAudioFile")));
}

bool KRSurroundSoundInfo::validateVideoURL(const Location& url, Error* error) const {
  return assetAt(url).videoTrackCount > 0 ||
         fail(error, valueError(ErrorCode::InvalidVideoFile, localizedString("InvalidVideoFile")));
}

Dictionary KRSurroundSoundInfo::metafileContents() const {
  Dictionary contents{{media::kMetaFileType, media::kSurroundFileType}};
  for (size_t channel = 0; channel < kChannelCount; ++channel) {
    // Stores the bare path and leaves empty channels out; initWithContentsOfFile turns the path
    // back into a file URL.
    if (channels_[channel]) contents[kChannels[channel].metafileKey] = channels_[channel]->path();
  }
  const std::string name = findLocalizedString("DefaultSurroundJobName").value_or("");
  // Only a group with audio has a front URL for certain, so hasAudio must be asked first. That URL
  // is the first filled audio channel: with "Mix-L.aif" on the left, the name ends in "-Mix".
  contents[media::kDisplayNameTag] =
      hasAudio() ? formatString("%@-%@", name, fileNameOf(URLs().front()).base) : name;
  return contents;
}

bool KRSurroundSoundInfo::writeToFile(const std::string& path, bool) const {
  return writePropertyList(path, metafileContents());
}

Location KRSurroundSoundInfo::makeSurroundSoundMetafileInDirectory(
    const std::string& directory) const {
  // Serialized once before the loop, so each attempt writes the same contents under a new name.
  const auto contents = serializePropertyList(metafileContents());
  if (!contents) return std::nullopt;
  // A name that is taken belongs to another group, made within the same hundredth of a second.
  for (auto hundredths =
           std::llround((Date::now().secondsSince1970 - kSecondsFrom1970To2001) * 100);
       ; ++hundredths) {
    // Counting in whole hundredths gives each attempt another name: 80000000000 becomes
    // "Surround-800000000.00" and the next "Surround-800000000.01".
    const std::string name = formatString("Surround-%12.2f", static_cast<double>(hundredths) / 100);
    const std::string path = absolutePath(appendingPathComponent(directory, name));
    Error error;
    // Refusing to replace lets the write itself detect a taken name, with no gap between a check
    // and the write.
    if (writeFile(path, *contents, &error, {.replaces = false})) {
      return URL::withPath(KRKorvidMetafileScheme, path);
    }
    // Only a taken name is worth another try; any other error, such as a missing directory, would
    // come back for each name and the loop would not end.
    if (error.code() != EEXIST) return std::nullopt;
  }
}

Location KRSurroundSoundInfo::makeSurroundSoundMetafileWithFilenames(const Strings& paths,
                                                                     const std::string& directory,
                                                                     Error* error) {
  const auto group = initWithFilenames(paths, error);
  // The error tells of the channel files only. If the metafile can't be written, the result is
  // empty and the error is not set here.
  return group ? group->makeSurroundSoundMetafileInDirectory(directory) : std::nullopt;
}

bool KRSurroundSoundInfo::isEqual(const Object& other) const {
  const auto* group = dynamic_cast<const KRSurroundSoundInfo*>(&other);
  return group && isEqualToSurroundSoundInfo(*group);
}

// Covers the channels in order and leaves out the change count, as equality does, so the same
// files on other channels normally hash differently.
size_t KRSurroundSoundInfo::hash() const {
  size_t hash = 0;
  for (const Location& url : channels_) {
    hash = hash * 31 + std::hash<std::string>()(url.value_or(URL()).string());
  }
  return hash;
}

}  // namespace tramoui
