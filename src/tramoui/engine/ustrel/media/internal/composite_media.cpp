extern "C" {
#include <libavutil/channel_layout.h>
}

#include <bit>

#include <tramoui/engine/ustrel/media/internal/channel_layouts.h>
#include <tramoui/engine/ustrel/media/internal/composite_media.h>
#include <tramoui/engine/ustrel/media/internal/probe.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/property_list.h>

namespace ustrel::probing {
namespace {

using namespace CVideoUtilities;

// A surround metafile has each file under the number of its channel's label.
constexpr std::pair<const char*, uint64_t> kSurroundChannels[] = {
    {"1", AV_CH_FRONT_LEFT},    {"2", AV_CH_FRONT_RIGHT}, {"3", AV_CH_FRONT_CENTER},
    {"4", AV_CH_LOW_FREQUENCY}, {"5", AV_CH_SIDE_LEFT},   {"6", AV_CH_SIDE_RIGHT},
    {"9", AV_CH_BACK_CENTER},
};
// The key of the group's video file, which stands in the same dictionary as the channels' files.
constexpr char kVideoChannel[] = "4294967295";

[[noreturn]] void refuse(const std::string& path, std::string_view reason) {
  throw CException(path + " " + std::string(reason), CException::Type::BadInput);
}

// The first file gives the group its rate and its start, the longest its duration.
void extend(CMediaFacts& group, const CMediaFacts& file) {
  // An invalid duration marks a group that no file has joined yet.
  if (!group.duration.isValid()) {
    group.start = file.start;
    group.duration = file.duration;
  } else if (file.duration.getCMTime() > group.duration.getCMTime()) {
    // Only the length is taken over, rounded to the group's own rate.
    group.duration.setFromCMTime(file.duration.getCMTime(), platform::Rounding::Nearest);
  }
  group.isProtected |= file.isProtected;
  // Files join in the order of the channel table, so the order of keys in the metafile has no
  // effect on the identifier.
  group.uniqueID = combinedUniqueID({group.uniqueID, file.uniqueID});
}

}  // namespace

// A file that cannot be read as a property list throws a file error; one that reads but holds no
// dictionary is bad input.
platform::Value readMetaFile(const CURL& url) {
  platform::Error error;
  const auto content = platform::readPropertyList(url.path(), &error);
  if (!content) throw CException(error, CException::Type::File);
  if (!content->dictionary()) refuse(url.path(), "is no metafile");
  return *content;
}

CMediaFacts factsOfSurroundGroup(const CURL& url) {
  const platform::Value metafile = readMetaFile(url);
  CMediaFacts group;
  if (const std::string* path = metafile[kVideoChannel].string()) {
    // The video file joins before the others, so its rate and start hold for the group. Its own
    // sound is dropped, as the channel files supply the sound.
    group = *factsOfFile(*path);
    group.audio.clear();
    if (group.video.empty()) refuse(*path, "has no video");
  }

  uint64_t mask = 0;
  for (const auto& [label, position] : kSurroundChannels) {
    const std::string* path = metafile[label].string();
    if (!path) continue;
    const auto file = factsOfFile(*path);
    if (file->audio.empty()) refuse(*path, "has no audio");
    // A mask of 0 means that no channel file has come yet. The first one describes the sound;
    // later ones add their position, and a longer duration if they have one.
    if (mask == 0) group.audio = {file->audio.front()};
    mask |= position;
    extend(group, *file);
  }
  if (mask != 0) {
    group.audio.front().isEnabled = true;
    // Each file stands for one channel, whatever it holds: left, right and center set three bits,
    // so the layout is chosen for three channels.
    group.audio.front().sampleInfo.layout = layoutForChannelMask(mask, std::popcount(mask));
  } else if (group.video.empty()) {
    refuse(url.path(), "names no file");
  }
  return group;
}

void writeDescriptor(const std::string& path, std::string_view content) {
  platform::Error error;
  // The folder must exist before the file is written. If making it fails, the write is not tried,
  // and the error is that of the step that failed.
  if (!platform::createDirectory(platform::deletingLastPathComponent(path), &error) ||
      !platform::writeFile(path, content, &error)) {
    throw CException(error, CException::Type::File);
  }
}

}  // namespace ustrel::probing
