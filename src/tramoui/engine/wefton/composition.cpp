/*
 * Builds a composition from a playlist's XML tree, and finds the files that a folder's asset map
 * lists. The playlist is walked segment by segment, and resources of main sequences with the same
 * track identifier gather in one track. The start time is read before the sequences, because its
 * rate stands in for resources that state none. A playlist value that is missing without a
 * default, or out of range, ends in `refuse`, which throws, so a caller gets a whole composition
 * or none.
 */
#include <algorithm>

#include <tramoui/engine/wefton/composition.h>
#include <tramoui/engine/wefton/internal/document.h>
#include <tramoui/engine/wefton/internal/essence.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>

namespace wefton {
namespace {

using namespace document;
using ustrel::CFrameRate;
using ustrel::CTimeCode;

std::string requiredIdentifier(const XMLElement& parent, std::string_view name) {
  std::string value = identifier(parent, name);
  if (value.empty()) refuse("IMFPlaylistLacksElementMsg", name);
  return value;
}

// `otherwise` stands in for a missing element only. Text that is no integer yields no value,
// counts as -1 and is refused like a negative number, and so is a missing element without a
// default.
int64_t count(const XMLElement& parent, std::string_view name, std::optional<int64_t> otherwise) {
  const auto value = child(parent, name) ? platform::parseInteger(text(parent, name)) : otherwise;
  if (value.value_or(-1) < 0) refuse("IMFPlaylistLacksElementMsg", name);
  return *value;
}

// Two numbers with white space between them.
CFrameRate editRate(const XMLElement& parent, CFrameRate otherwise) {
  if (!child(parent, "EditRate") && otherwise.isValid()) return otherwise;
  const std::string terms = text(parent, "EditRate");
  // Without white space the search gives npos, on which `substr` would throw. Cut to the length,
  // it leaves an empty second term, which is refused as not positive. "24000 1001" gives 24000 and
  // 1001.
  const size_t gap = std::min(terms.find_first_of(" \t\r\n"), terms.size());
  const auto term = [](std::string_view digits) {
    const int64_t value = platform::parseInteger(platform::trimmed(digits)).value_or(0);
    if (value <= 0 || value > INT32_MAX) refuse("IMFPlaylistLacksElementMsg", "EditRate");
    return static_cast<int32_t>(value);
  };
  return {term(terms.substr(0, gap)), term(terms.substr(gap))};
}

CTimeCode startTime(const XMLElement& playlist, CFrameRate rate) {
  const XMLElement* timeCode = child(playlist, "CompositionTimecode");
  if (!timeCode) return CTimeCode(rate);
  const std::string drops = text(*timeCode, "TimecodeDropFrame");
  CTimeCode start(rate, drops == "true" || drops == "1");
  const std::string address = text(*timeCode, "TimecodeStartAddress");
  if (address.empty()) return start;
  const auto label = CTimeCode::fromString(address, rate);
  if (!label) refuse("IMFPlaylistLacksElementMsg", "TimecodeStartAddress");
  // Only hours, minutes, seconds and frames come from the label. Whether frames are dropped was
  // settled by TimecodeDropFrame when `start` was made.
  start.setFromHMSF(label->hmsf());
  return start;
}

Composition::Resource readResource(const XMLElement& element, CFrameRate compositionRate) {
  Composition::Resource resource{requiredIdentifier(element, "TrackFileId"),
                                 editRate(element, compositionRate)};
  resource.entryPoint = count(element, "EntryPoint", 0);
  // What the track file holds after the entry point: 240 units entered at 48 leave 192, which is
  // also the default duration. An entry point past the end makes this negative. The default is
  // then held at 0 so that `count` accepts it, and the comparison below refuses the resource with
  // the fitting message.
  const int64_t available = count(element, "IntrinsicDuration", std::nullopt) - resource.entryPoint;
  resource.duration = count(element, "SourceDuration", std::max<int64_t>(available, 0));
  resource.repeatCount = count(element, "RepeatCount", 1);
  if (resource.duration > available) refuse("IMFResourceOutsideTrackFileMsg", resource.trackFileID);
  return resource;
}

// Holds only a reference to the tree, which must outlive the reader. `read` moves the result out
// and so can be called on an rvalue only.
class PlaylistReader {
 public:
  explicit PlaylistReader(const XMLElement& playlist) : playlist_(playlist) {}

  Composition read() && {
    if (playlist_.localName() != "CompositionPlaylist") refuse("IMFNoPlaylistMsg");
    composition_.identifier = requiredIdentifier(playlist_, "Id");
    composition_.start = startTime(playlist_, editRate(playlist_, {}));
    for (const XMLElement* segment : items(playlist_, "SegmentList")) {
      for (const XMLElement* sequence : items(*segment, "SequenceList")) readSequence(*sequence);
    }
    if (composition_.trackFileIDs.empty()) refuse("IMFPlaylistLacksElementMsg", "TrackFileId");

    auto longest = Composition::MediaTime::zero();
    for (const auto& track : composition_.tracks) longest = std::max(longest, track.duration);
    // The copy brings the start's rate along, and the count is then replaced by the length of the
    // longest track.
    composition_.duration = composition_.start;
    composition_.duration.setFromCMTime(longest, platform::Rounding::Nearest);
    return std::move(composition_);
  }

 private:
  void readSequence(const XMLElement& sequence) {
    const bool isVideo = sequence.localName() == "MainImageSequence";
    const bool makesTrack = isVideo || sequence.localName() == "MainAudioSequence";
    for (const XMLElement* element : items(sequence, "ResourceList")) {
      // Comes before the test of the kind, because the package is complete only when the files of
      // other sequences are there too. The set counts a file once however often it is used.
      if (std::string file = identifier(*element, "TrackFileId"); !file.empty()) {
        composition_.trackFileIDs.insert(std::move(file));
      }
      if (!makesTrack) continue;
      // Looked up again for each resource, since a new track may move the vector's elements and
      // leave an older reference dangling.
      Composition::Track& track = trackOf(sequence, isVideo, *element);
      const auto& resource =
          track.resources.emplace_back(readResource(*element, composition_.start.rate()));
      // 48 units at 24 a second with a repeat count of 2 add 4 seconds. The sum is tested each
      // time, before another resource can build on an invalid one.
      track.duration = track.duration +
                       resource.editRate.frameDuration() * resource.duration * resource.repeatCount;
      if (!track.duration.isValid()) refuse("IMFPlaylistLacksElementMsg", "SourceDuration");
    }
  }

  // Only the resource that first brings up an identifier gives the track its format, and later
  // ones just find the track.
  Composition::Track& trackOf(const XMLElement& sequence, bool isVideo,
                              const XMLElement& resource) {
    auto& tracks = composition_.tracks;
    const std::string trackID = requiredIdentifier(sequence, "TrackId");
    const auto known = std::ranges::find(tracks, trackID, &Composition::Track::identifier);
    if (known != tracks.end()) return *known;
    if (tracks.size() == Composition::kMaxTracks) refuse("IMFTooManyTracksMsg");

    Composition::Track& track = tracks.emplace_back(Composition::Track{trackID});
    const XMLElement& descriptor = descriptorOf(resource);
    if (isVideo) {
      track.format.video = {essence::video(descriptor)};
    } else {
      track.format.audio = {essence::audio(descriptor)};
      // Where no descriptor tells, sound is most often cut in samples.
      const CFrameRate rate = editRate(resource, composition_.start.rate());
      // 48000/1 is taken for a sample rate and overrides the descriptor, while a picture rate such
      // as 24/1, stated or inherited from the composition, leaves the descriptor's rate alone.
      if (rate > CFrameRate(8000, 1)) track.format.audio.front().sampleInfo.rate = rate.toDouble();
    }
    return track;
  }

  const XMLElement& descriptorOf(const XMLElement& resource) const {
    // Static, so that the reference stays good after the return. Lookups in an empty element find
    // nothing, which spares callers a null check.
    static const XMLElement none;
    const std::string wanted = identifier(resource, "SourceEncoding");
    for (const XMLElement* descriptor : items(playlist_, "EssenceDescriptorList")) {
      if (identifier(*descriptor, "Id") == wanted) return *descriptor;
    }
    return none;
  }

  const XMLElement& playlist_;
  Composition composition_;
};

// Empty for a reference that would lead out of the folder.
std::string pathBelow(std::string folder, std::string_view reference) {
  if (reference.starts_with('/')) return "";
  // Decoding comes before splitting, so that an encoded separator such as %2F divides names too,
  // and the test below sees the names that will really be used.
  const std::string decoded = platform::percentDecode(reference);
  for (const std::string_view name : platform::split(decoded, '/')) {
    if (name == ".") continue;
    if (!platform::isSinglePathComponent(name)) return "";
    folder = platform::appendingPathComponent(folder, name);
  }
  return folder;
}

}  // namespace

Composition Composition::read(const std::string& path) {
  // The temporary tree lives until the end of this full expression, which is as long as the reader
  // needs it.
  return PlaylistReader(document::read(path)).read();
}

std::map<std::string, std::string> assetsInFolder(const std::string& folder) {
  const std::string mapPath = platform::appendingPathComponent(folder, "ASSETMAP.xml");
  if (!platform::isRegularFile(mapPath)) return {};
  XMLElement map;
  try {
    map = document::read(mapPath);
  } catch (const ustrel::CException&) {
    return {};  // Some other package's damage must not end a search.
  }
  std::map<std::string, std::string> assets;
  for (const XMLElement* asset : items(map, "AssetList")) {
    std::string path = pathBelow(folder, deepText(*asset, "Path"));
    // Where the map repeats an identifier, the first file that exists wins.
    if (platform::isRegularFile(path)) assets.emplace(identifier(*asset, "Id"), std::move(path));
  }
  return assets;
}

}  // namespace wefton
