/*
 * Decides from a source's URL whether the source is there, by a test that depends on its kind of
 * media. TramoJobSourceExists picks the test: a look at files or directories, for some kinds
 * joined by a version check of an application. For a movie with mutable tracks it relies on
 * MutableAudioMissingFile, and for a served item on BundleIdentifierFromPalloxURL. An engine
 * exception makes an image sequence count as absent, but leaves a movie present.
 */
#include <tramoui/encoder_settings/surround_sound_info.h>
#include <tramoui/engine/ustrel/media/image_sequence.h>
#include <tramoui/engine/ustrel/media/media.h>
#include <tramoui/engine/ustrel/process_utilities.h>
#include <tramoui/jobs/source_existence.h>
#include <tramoui/platform/bundle.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>
#include <tramoui/shared/applications.h>
#include <tramoui/shared/version_string.h>

namespace tramoui {

using namespace platform;

namespace {

using namespace ustrel::CVideoUtilities;
using ustrel::CURL;

bool isFile(const CURL& url) {
  const auto status = fileStatus(url.path());
  return status && status->kind != FileStatus::Kind::Directory;
}

bool isInstalledAndNewer(const char* bundleIdentifier, const char* previousVersion) {
  const auto installed = KRShortVersionStringForApplicationWithBundleIdentifer(bundleIdentifier);
  return installed && KRVersionString::initWithString(*installed)
                              ->compare(*KRVersionString::initWithString(previousVersion)) == -1;
}

bool surroundGroupExists(const CURL& url) {
  const auto group = KRSurroundSoundInfo::initWithContentsOfFile(url.path());
  return group && group->validate();
}

bool imageSequenceExists(const CURL& url) {
  try {
    const ustrel::CSequentialImageMedia sequence(url);
    // The audio file is asked for only where the sequence has audio; a silent one needs just its
    // directory.
    return isDirectory(sequence.copyImageDirectoryURL().path()) &&
           (!sequence.hasAudio() || isFile(sequence.copyAudioFileURL()));
  } catch (const ustrel::CException&) {
    return false;
  }
}

std::optional<std::string> applicationOfTool(std::string path) {
  // Goes up from the tool itself and takes the first path that opens as a bundle, so of nested
  // bundles the inner one wins. A relative path, or one with no bundle below the root, gets the
  // default identifier.
  for (; path.starts_with('/') && path != "/"; path = deletingLastPathComponent(path)) {
    if (const auto bundle = Bundle::open(path)) return bundle->identifier();
  }
  return KRTellumProBundleIdentifier;
}

}  // namespace

bool TramoJobSourceExists(const CURL& url) {
  switch (getFileMediaType(url)) {
    case MediaKind::ServedItem:
      // The version matters only for an item of this one application; for another or an unknown
      // one the file is enough.
      return isFile(url) &&
             (BundleIdentifierFromPalloxURL(url) != KRTellumProBundleIdentifier ||
              isInstalledAndNewer(KRTellumProBundleIdentifier, KRPreviousTellumProVersionString));
    case MediaKind::SurroundGroup: return isFile(url) && surroundGroupExists(url);
    // Counts as present without a look at the disk.
    case MediaKind::Proxy: return true;
    case MediaKind::ImageSequence: return imageSequenceExists(url);
    case MediaKind::AnivoDocument:
      return isFile(url) &&
             isInstalledAndNewer(KRAnivoBundleIdentifier, KRPreviousAnivoVersionString);
    // An empty URL, which converts to false, means that no file is missing.
    case MediaKind::MutableTrackMovie: return !MutableAudioMissingFile(url);
    case MediaKind::WatchFolder: return isDirectory(url.path());
    default: return url.isFileURL() && isFile(url);
  }
}

CURL MutableAudioMissingFile(const CURL& movie) {
  if (!isFile(movie)) return movie;
  try {
    const CURL underlying = CMedia::UnderlyingMovieURLForMutableTrackQTMovie(movie);
    // A movie may have no underlying URL; its additional tracks are checked all the same.
    if (underlying && !isFile(underlying)) return underlying;
    for (const CURL& file : CMedia::AdditionalTrackURLsForMutbleTrackQTMovie(movie)) {
      if (!isFile(file)) return file;
    }
  } catch (const ustrel::CException&) {
    // A damaged movie is there; it will not open.
  }
  return {};
}

std::optional<std::string> BundleIdentifierFromPalloxURL(const CURL& url) {
  // A signature in the URL is taken as it stands. The tool's path comes next, and the process is
  // looked up last, only for one codec and a nonzero ID.
  if (auto signature = url.getQueryParameterValue(kAppSignatureTag)) return signature;
  if (const auto tool = url.getQueryParameterValue(kToolPathTag)) return applicationOfTool(*tool);
  const auto process =
      saturate<int>(leadingInteger(url.getQueryParameterValue(kAppPIDTag).value_or("")));
  if (url.getQueryParameterValue(kNativeCodecTag) != kTorvexCodecName || process == 0) {
    return std::nullopt;
  }
  return ustrel::ProcessUtilities::FindBundleIDForProcess(process);
}

}  // namespace tramoui
