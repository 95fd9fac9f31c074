/*
 * Lets a folder of numbered stills pass for one movie. A small property list holds the folder, the
 * frame rate and perhaps a sound file; it is written once, and its URL is what later opens the
 * sequence. Opening reads only that list, and the folder is scanned when the facts are asked for.
 * The longest run of like-named images then gives the duration, one frame for each image, and its
 * first image gives the picture. Scans go through a cache that all sequences share.
 */
#include <algorithm>

#include <tramoui/engine/ustrel/media/image_sequence.h>
#include <tramoui/engine/ustrel/media/internal/composite_media.h>
#include <tramoui/engine/ustrel/media/internal/file_cache.h>
#include <tramoui/engine/ustrel/media/internal/probe.h>
#include <tramoui/engine/ustrel/media/video_utilities.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/property_list.h>

namespace ustrel {
namespace {

using namespace CVideoUtilities;

constexpr char kImageSequenceFileType[] = "imageSequence";
constexpr char kImageDirectoryKey[] = "imageDirectory";
constexpr char kAudioFileKey[] = "audioFile";

// The images whose names differ only in a number at their end.
struct Run {
  // Counts files, not the span of their numbers: images 1, 2 and 4 make 3.
  int64_t count = 0;
  uint64_t firstNumber = UINT64_MAX;
  std::string firstName;
};

// A poster or a slate in the same folder is no part of the sequence.
// A listing is taken by name: the folder is the one that the path led to before it.
Run longestRun(const std::string& directory, platform::FileStatus& /*status*/) {
  platform::Error error;
  const auto names = platform::directoryContents(directory, &error);
  if (!names) throw CException(error, CException::Type::File);

  const platform::Strings imageExtensions = CopySupportedImageFileExtensions();
  std::map<std::pair<std::string, std::string>, Run> runs;
  for (const std::string& name : *names) {
    const std::string extension = platform::asciiLowercase(platform::pathExtension(name));
    // Names that start with a dot are skipped even when their extension is that of an image.
    if (name.starts_with('.') || std::ranges::count(imageExtensions, extension) == 0) continue;
    const std::string stem = platform::deletingPathExtension(name);
    // For "shot0012" this is 4, which splits the name into "shot" and "0012". A name of digits
    // alone finds nothing, and adding 1 to that result wraps to 0, so all of it is the number.
    const size_t digits = stem.find_last_not_of("0123456789") + 1;
    // A number that does not parse, for instance because it is too large, counts as 0; the image
    // still belongs to its run.
    const uint64_t number = platform::parseUnsigned(stem.substr(digits)).value_or(0);
    Run& run = runs[{stem.substr(0, digits), extension}];
    // The listing need not be in order, since the lowest number seen so far names the first image.
    // The count has already gone up when the run is replaced, so it is carried over and not lost.
    if (run.count++ == 0 || number < run.firstNumber) run = {run.count, number, name};
  }
  if (runs.empty()) throw CException(directory + " holds no images", CException::Type::BadInput);
  const auto count = [](const auto& entry) { return entry.second.count; };
  // Of runs equally long, the first in the map's order wins, so the choice does not depend on the
  // order of the listing.
  return std::ranges::max_element(runs, {}, count)->second;
}

// "30000/1001", or "29.97".
CFrameRate parseRate(const std::string& text) {
  if (const auto fraction = CRealNumber::fromArchiveString(text)) return *fraction;
  // Text that is neither a fraction nor a decimal number gives -1, which is left to the
  // constructor's check of the rate.
  return CFrameRate(platform::parseReal(text).value_or(-1));
}

}  // namespace

CURL CSequentialImageMedia::create(const std::string& path, const CURL& imageDirectory,
                                   CTimeCode::CRate rate, const CURL& audioFile) {
  platform::Dictionary descriptor{{kMetaFileType, kImageSequenceFileType},
                                  {kDisplayNameTag, imageDirectory.lastPathComponent()},
                                  {kImageDirectoryKey, imageDirectory.string()},
                                  {kFrameRateTag, rate.toArchiveString()}};
  // The key is left out for a sequence without sound.
  if (audioFile) descriptor.emplace(kAudioFileKey, audioFile.string());
  platform::Error error;
  const auto content = platform::serializePropertyList(descriptor, &error);
  if (!content) throw CException(error, CException::Type::BadInput);
  // The URL holds an absolute path, so it still leads to the descriptor after the current
  // directory has changed.
  const std::string location = platform::absolutePath(path);
  probing::writeDescriptor(location, *content);
  return platform::URL::withPath(kImageSequenceURL, location);
}

CSequentialImageMedia::CSequentialImageMedia(const CURL& url) {
  const platform::Value descriptor = probing::readMetaFile(url);
  imageDirectory_ = CURL(descriptor[kImageDirectoryKey].as<std::string>());
  audioFile_ = CURL(descriptor[kAudioFileKey].as<std::string>());
  // A rate in the URL's query takes precedence over the descriptor's, so one descriptor can be
  // opened at different rates.
  rate_ = parseRate(url.getQueryParameterValue(kFrameRateTag)
                        .value_or(descriptor[kFrameRateTag].as<std::string>()));
  if (!imageDirectory_ || !rate_.isValid()) {
    throw CException(url.path() + " describes no image sequence", CException::Type::BadInput);
  }
}

CMediaFacts CSequentialImageMedia::readFacts() const {
  // Never destroyed, so it remains usable while other static objects are torn down at exit.
  static auto& runs =
      *new probing::FileCache<Run>(platform::FileStatus::Kind::Directory, longestRun);
  const std::string directory = imageDirectory_.path();
  const auto run = runs.get(directory);
  // Only the first image is opened; its size and format stand for the whole run.
  const auto image =
      probing::factsOfFile(platform::appendingPathComponent(directory, run->firstName));

  CMediaFacts facts{.start = CTimeCode(rate_),
                    .duration = CTimeCode(rate_, false, run->count),
                    .video = image->video};
  // The count is part of the identity, so a sequence that gains an image gets other identifiers to
  // combine.
  platform::Strings identifiers{image->uniqueID, std::to_string(run->count)};
  if (audioFile_) {
    // The sound adds its tracks, its protection and its identity, but does not change the
    // duration, which the images alone decide.
    const auto sound = probing::factsOfFile(audioFile_.path());
    facts.audio = sound->audio;
    facts.isProtected = sound->isProtected;
    identifiers.push_back(sound->uniqueID);
  }
  facts.uniqueID = probing::combinedUniqueID(identifiers);
  return facts;
}

}  // namespace ustrel
