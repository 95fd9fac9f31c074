#pragma once

#include <set>

#include <tramoui/engine/ustrel/media/media_facts.h>

namespace wefton {

/// What a composition playlist (SMPTE ST 2067-3) says.
struct Composition {
  using MediaTime = tramoui::platform::MediaTime;

  /// A stretch of one track file, counted in units of `editRate`.
  struct Resource {
    std::string trackFileID;
    ustrel::CFrameRate editRate;
    int64_t entryPoint = 0;
    int64_t duration = 0;
    int64_t repeatCount = 1;
  };

  /// The sequences of one identifier through all segments.
  struct Track {
    bool isVideo() const { return !format.video.empty(); }

    std::string identifier;
    std::vector<Resource> resources;
    MediaTime duration = MediaTime::zero();
    /// One video or one audio track, as the descriptor of the first resource has it.
    ustrel::CVideoUtilities::CMediaFacts format;
  };

  static constexpr size_t kMaxTracks = 1024;

  /// Throws, saying why, for a file that is no readable playlist.
  static Composition read(const std::string& path);

  std::string identifier;
  /// Both at the composition's edit rate.
  ustrel::CTimeCode start;
  ustrel::CTimeCode duration;
  /// The main image and audio tracks, in the order in which they first appear.
  std::vector<Track> tracks;
  /// Those of every sequence, also of the kinds that make no track here.
  std::set<std::string> trackFileIDs;
};

/// The files that the asset map (SMPTE ST 429-9) of `folder` lists, by identifier: only those that
/// are there, and none outside the folder. Empty without a readable map.
std::map<std::string, std::string> assetsInFolder(const std::string& folder);

}  // namespace wefton
