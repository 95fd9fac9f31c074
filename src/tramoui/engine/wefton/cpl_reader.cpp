/*
 * Ties a playlist to its track files: it reads the composition once, collects paths from asset
 * maps, checks the package, rounds edit points and writes reference files. The composition stays
 * as the constructor left it and is read without a lock, while the mutex guards the paths and the
 * error text, which change later. The mutex is not recursive, so a method that holds it must not
 * call `fail`, `pathOfAsset` or another one that locks.
 */
#include <algorithm>

#include <tramoui/engine/ustrel/digest.h>
#include <tramoui/engine/ustrel/media/media.h>
#include <tramoui/engine/ustrel/media/media_reference.h>
#include <tramoui/engine/wefton/cpl_reader.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/localization.h>
#include <tramoui/platform/path.h>

namespace wefton {
namespace {

using namespace tramoui::platform;
using namespace ustrel::CVideoUtilities;
using ustrel::CException;
using ustrel::CFrameRate;

// A supplement may add sound at this rate to a composition that has none.
constexpr CFrameRate kUsualSampleRate{48000, 1};

// Nothing that the playlist says is part of it. The digest keeps apart playlists of one file name.
std::string referenceFileName(const std::string& playlistPath, const Composition& composition,
                              int64_t track) {
  const std::string stem = deletingPathExtension(lastPathComponent(playlistPath));
  const std::string digest = ustrel::hexDigest(playlistPath + composition.identifier, "MD5");
  // The stem is cut to 50 UTF-16 units to bound the name. "Feature.xml" and track 2 give
  // "Feature-", eight hex digits and "-2.mov".
  return formatString("%@-%@-%d.mov", utf16Substring(stem, {0, 50}), digest.substr(0, 8), track);
}

}  // namespace

IMFCPLReader::IMFCPLReader(const URL& folder, const URL& playlist) : path_(playlist.path()) {
  try {
    composition_ = Composition::read(path_);
  } catch (const CException& refusal) {
    // The throw came before the assignment, so the composition is still the empty one, `isValid`
    // answers false and the asset map is not read.
    fail(localizedFormat("IMFPlaylistRefusedMsg", lastPathComponent(path_), refusal.getMessage()));
  }
  addAssetMap(folder);
}

std::string IMFCPLReader::errorMessage() const {
  const std::lock_guard lock(mutex_);
  return errorMessage_;
}

bool IMFCPLReader::fail(std::string message) const {
  const std::lock_guard lock(mutex_);
  // A refused playlist keeps its first message, since later failures only follow from it. With a
  // valid one the latest failure replaces the one before.
  if (isValid() || errorMessage_.empty()) errorMessage_ = std::move(message);
  return false;
}

const Composition::Track* IMFCPLReader::findTrack(int64_t track) const {
  return track >= 0 && track < std::ssize(composition_.tracks) ? &composition_.tracks[track]
                                                               : nullptr;
}

std::optional<std::string> IMFCPLReader::mediaTypeOfTrack(int64_t track) const {
  const auto* found = findTrack(track);
  if (!found) return std::nullopt;
  return found->isVideo() ? kMediaTypeVideo : kMediaTypeAudio;
}

std::optional<std::string> IMFCPLReader::createTrackId(int64_t track) const {
  const auto* found = findTrack(track);
  return found ? std::optional(found->identifier) : std::nullopt;
}

void IMFCPLReader::addAssetMap(const URL& folder) {
  if (!isValid() || !folder) return;
  auto assets = assetsInFolder(folder.path());
  // Assets that the playlist does not use must stay out, because `isComplete` compares nothing but
  // the two sizes.
  std::erase_if(
      assets, [&](const auto& asset) { return !composition_.trackFileIDs.contains(asset.first); });
  // Locked only now, so that other threads need not wait while the folder is read.
  const std::lock_guard lock(mutex_);
  // `merge` leaves identifiers alone that are already known, so the folder added first keeps its
  // file.
  assets_.merge(assets);
}

std::string IMFCPLReader::pathOfAsset(const std::string& identifier) const {
  const std::lock_guard lock(mutex_);
  const auto found = assets_.find(identifier);
  return found == assets_.end() ? "" : found->second;
}

bool IMFCPLReader::isComplete() const {
  const std::lock_guard lock(mutex_);
  return isValid() && assets_.size() == composition_.trackFileIDs.size();
}

bool IMFCPLReader::isPackageValid() const {
  for (const std::string& identifier : composition_.trackFileIDs) {
    const std::string path = pathOfAsset(identifier);
    if (path.empty()) return fail(localizedFormat("IMFTrackFileMissingMsg", identifier));
    if (!isReadable(path)) return fail(localizedFormat("IMFTrackFileUnreadableMsg", path));
  }
  // Sound cannot always end with a frame, so the tracks need only agree to the nearest one.
  const ustrel::CTimeCode& duration = composition_.duration;
  for (const Composition::Track& track : composition_.tracks) {
    // The composition is as long as its longest track, so a mismatch means a shorter one. At 24
    // frames a second and 48 kHz, 479500 samples are 239.75 frames and pass for 240, while a
    // picture track of 239 frames fails.
    if (track.duration.countOf(duration.frameDuration(), Rounding::Nearest) !=
        duration.frameNumber()) {
      return fail(localizedFormat("IMFTrackTooShortMsg", track.identifier));
    }
  }
  // A refused playlist has no files and no tracks, so both loops let it through and this alone
  // answers false.
  return isValid();
}

// At 29.97 frames a second it is 5, which last 8008 samples at 48 kHz.
int64_t IMFCPLReader::framesPerAllowedPoint() const {
  const CFrameRate frames = composition_.start.rate();
  // The smallest number of frames that lasts a whole number of samples. For 30000/1001 and 48000
  // the divisor of 48048000 and 30000 is 6000, which leaves 5. For 24/1 it is 24, which leaves 1.
  // The product is formed in 64 bits so that it does not overflow.
  const auto framesPerWholeSamples = [&](CFrameRate samples) {
    return frames.numerator() / std::gcd(int64_t{samples.numerator()} * frames.denominator(),
                                         int64_t{frames.numerator()});
  };
  int64_t step = framesPerWholeSamples(kUsualSampleRate);
  for (const Composition::Track& track : composition_.tracks) {
    if (track.isVideo()) continue;
    // The least common multiple suits all the rates at once: at 24 frames a second 44100 Hz needs
    // steps of 2, so 48000 Hz, which needs 1, takes 2 as well.
    step = std::lcm(step,
                    framesPerWholeSamples(CFrameRate(track.format.audio.front().sampleInfo.rate)));
  }
  return step;
}

bool IMFCPLReader::isInOutPointsAllowed(int64_t in, int64_t out) const {
  int64_t allowedIn = in;
  int64_t allowedOut = out;
  // Works on copies: a range is allowed when rounding leaves it as it was.
  return recalculateInOutPoints(allowedIn, allowedOut) && allowedIn == in && allowedOut == out;
}

bool IMFCPLReader::recalculateInOutPoints(int64_t& in, int64_t& out) const {
  if (!isValid()) return false;
  const int64_t step = framesPerAllowedPoint();
  const int64_t steps = composition_.duration.frameNumber() / step;
  // A composition shorter than one step has no allowed range. This also keeps the bounds of the
  // clamps below in order.
  if (steps == 0) return false;
  // With steps of 5 in 103 frames there are 20 whole steps. The range 7 to 13 becomes 5 to 15, and
  // an `out` of 103 is cut to 100. `first` stops one step early, so that at least one step is left
  // for the range.
  const int64_t first = std::clamp<int64_t>(in / step, 0, steps - 1);
  const int64_t end = std::clamp<int64_t>(out / step + (out % step > 0 ? 1 : 0), first + 1, steps);
  in = first * step;
  out = end * step;
  return true;
}

CMediaFacts IMFCPLReader::factsOf(const Composition::Track& track) const {
  CMediaFacts facts = track.format;
  try {
    // The track file knows better than its descriptor, which a playlist may also leave out.
    const auto file = CMedia::open(URL::fileURL(pathOfAsset(track.resources.front().trackFileID)));
    // The file's picture facts replace the descriptor's whole, but for sound only the sample info
    // is taken, so codec and language stay the descriptor's.
    if (track.isVideo() && file->hasVideo()) facts.video = {*file->video()};
    if (!track.isVideo() && file->hasAudio()) facts.audio.front().sampleInfo = *file->mixedAudio();
  } catch (const CException&) {
    // The descriptor is all there is.
  }

  facts.start = composition_.start;
  if (!track.isVideo()) {
    // Sound counts its times in samples, at a rate that the file may just have corrected, so this
    // must follow the reading above. A start of one hour becomes sample 172800000 at 48 kHz.
    facts.start = ustrel::CTimeCode(CFrameRate(facts.audio.front().sampleInfo.rate));
    facts.start.setFromCMTime(composition_.start.getCMTime(), Rounding::Nearest);
  }
  facts.duration = facts.start;
  facts.duration.setFromCMTime(track.duration, Rounding::Nearest);
  if (!track.isVideo()) facts.audio.front().sampleInfo.frameCount = facts.duration.frameNumber();
  return facts;
}

std::optional<URL> IMFCPLReader::writeReferenceFile(const std::string& folder, int64_t track,
                                                    Progress* progress) {
  const auto* found = findTrack(track);
  if (!found) {
    fail(localizedFormat("IMFNoSuchTrackMsg", track));
    return std::nullopt;
  }
  CMediaReference reference{factsOf(*found)};
  for (const Composition::Resource& resource : found->resources) {
    // Counted at the resource's own edit rate, so nothing is rounded here. A track file that has
    // not been found goes in with its identifier and an empty path.
    const ustrel::CTimeCode entryPoint(resource.editRate, false, resource.entryPoint);
    reference.clips.push_back({resource.trackFileID, pathOfAsset(resource.trackFileID), entryPoint,
                               entryPoint.atFrame(resource.duration), resource.repeatCount});
  }

  const std::string path =
      appendingPathComponent(folder, referenceFileName(path_, composition_, track));
  if (Error error; !reference.write(path, &error)) {
    fail(error.localizedDescription());
    return std::nullopt;
  }
  if (progress) {
    progress->setTotalUnitCount(1);
    progress->setCompletedUnitCount(1);
  }
  return URL::fileURL(path);
}

std::optional<URL> IMFCPLReader::writeReferenceFiles(const std::string& folder,
                                                     Progress* progress) {
  // Forgets an earlier `cancel`, which therefore has no effect on a run that starts after it.
  isCancelled_ = false;
  const int64_t count = std::ssize(composition_.tracks);
  if (progress) progress->setTotalUnitCount(count);
  std::optional<URL> first;
  for (int64_t track = 0; track < count; ++track) {
    // A cancel is noticed between two files, and those already written stay. The progress is not
    // passed on, since the single write would set its total to 1.
    const auto file = isCancelled_ ? std::nullopt : writeReferenceFile(folder, track);
    if (!file) return std::nullopt;
    if (!first) first = file;
    if (progress) progress->setCompletedUnitCount(track + 1);
  }
  // Still empty when the composition has no tracks.
  return first;
}

}  // namespace wefton
