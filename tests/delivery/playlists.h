/*
 * Builds small composition playlists and asset maps as XML text for the delivery tests. The pieces
 * nest: resources go into a sequence, sequences into a segment text, and segment texts into a
 * playlist. Arguments are inserted without escaping, so callers can pass whole elements or
 * deliberately bad values.
 */
#pragma once

#include <tramoui/platform/path.h>
#include <tramoui/platform/url.h>

#include "support/support.h"

namespace tramoui::test {

inline std::string resource(const std::string& file, const std::string& elements) {
  return "<p:Resource><p:TrackFileId>urn:uuid:" + file + "</p:TrackFileId>" + elements +
         "</p:Resource>";
}

// The kind becomes the element name. Using the same track in several segments is what makes their
// sequences one track.
inline std::string sequence(const std::string& kind, const std::string& track,
                            const std::string& resources) {
  return "<c:" + kind + "><p:TrackId>urn:uuid:" + track + "</p:TrackId><p:ResourceList>" +
         resources + "</p:ResourceList></c:" + kind + ">";
}

/// In the schema of 2013, without descriptors. Each segment is a text of sequences.
inline std::string playlist(const Strings& segments, const std::string& editRate = "30000 1001") {
  // The identifier has the form of a relative path on purpose: a reference file must still land
  // directly in its own folder.
  std::string text =
      "<p:CompositionPlaylist xmlns:p='http://www.smpte-ra.org/schemas/2067-3/2013' "
      "xmlns:c='http://www.smpte-ra.org/schemas/2067-2/2013'><p:Id>../../escape</"
      "p:Id><p:EditRate>" +
      editRate + "</p:EditRate><p:SegmentList>";
  for (const std::string& sequences : segments) {
    text += "<p:Segment><p:SequenceList>" + sequences + "</p:SequenceList></p:Segment>";
  }
  return text + "</p:SegmentList></p:CompositionPlaylist>";
}

/// Identifiers with their paths.
inline void writeAssetMap(const std::string& folder,
                          const std::map<std::string, std::string>& assets) {
  std::string text = "<AssetMap><AssetList>";
  for (const auto& [identifier, path] : assets) {
    text += "<Asset><Id>urn:uuid:" + identifier + "</Id><ChunkList><Chunk><Path>" + path +
            "</Path></Chunk></ChunkList></Asset>";
  }
  scratchFile(folder + "/ASSETMAP.xml", text + "</AssetList></AssetMap>");
}

/// 30 frames at 29.97 in two segments, from the files "v" and "a", with subtitles from "s".
inline URL twoSegmentPlaylist(const std::string& path) {
  // Markers and subtitles are present but must not count as tracks; only image and sound do.
  const auto segment = [](const std::string& video, const std::string& samples) {
    return sequence("MarkerSequence", "m",
                    "<p:Resource><p:IntrinsicDuration>9</p:IntrinsicDuration></p:Resource>") +
           sequence("MainImageSequence", "image", resource("v", video)) +
           sequence("SubtitlesSequence", "text", resource("s", "")) +
           sequence("MainAudioSequence", "sound",
                    resource("a", "<p:EditRate>48000 1</p:EditRate><p:IntrinsicDuration>" +
                                      samples + "</p:IntrinsicDuration>"));
  };
  // The first segment plays 25 - 15 = 10 frames, the second 5 * 4 = 20. At 30000/1001 a frame
  // lasts 1601.6 samples of 48 kHz sound, hence 16016 and 32032 samples, 48048 in total.
  return URL::fileURL(scratchFile(
      path,
      playlist(
          {segment("<p:IntrinsicDuration>25</p:IntrinsicDuration><p:EntryPoint>15</p:EntryPoint>",
                   "16016"),
           segment("<p:IntrinsicDuration>25</p:IntrinsicDuration><p:SourceDuration>5</"
                   "p:SourceDuration><p:RepeatCount>4</p:RepeatCount>",
                   "32032")})));
}

}  // namespace tramoui::test
