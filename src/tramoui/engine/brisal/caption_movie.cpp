/*
 * Carries captions in the closed-caption track of a movie. Writing encodes them as channel words
 * from frame 0 and makes each burst of words one sample. Reading joins the words of the samples
 * into one stream again, placed by sample time, and decodes that.
 */
#include <tramoui/engine/brisal/caption_file.h>
#include <tramoui/engine/brisal/cea608/channel.h>
#include <tramoui/engine/ustrel/media/closed_caption_track.h>

namespace brisal {
namespace {

using ustrel::ClosedCaptionSamples;

Captions decodeSamples(const ClosedCaptionSamples& samples) {
  cea608::Words stream;
  for (const auto& sample : samples) {
    // A sample that is due before the last one has run out waits: after three words from frame 10,
    // one due at frame 11 goes in frame 13.
    cea608::appendWords(stream, cea608::frameAt(sample.time), sample.words);
  }
  return cea608::decode(stream);
}

}  // namespace

platform::Data writeClosedCaptionMovie(const Captions& captions, const TrackSettings& settings,
                                       WriterFindings* findings) {
  const cea608::Transmission transmission =
      cea608::encode(captions, 0, cea608::Checking::EveryMove);
  if (findings) *findings = {transmission.moved, transmission.lost};
  ClosedCaptionSamples samples;
  for (cea608::Burst& burst : cea608::bursts(transmission.words)) {
    samples.push_back({cea608::kFrameDuration * burst.frame, std::move(burst.words)});
  }
  return ustrel::writeClosedCaptionTrack(std::move(samples), settings.languageTag);
}

Captions readClosedCaptionMovie(const platform::Data& movie) {
  return decodeSamples(ustrel::readClosedCaptionTrack(movie));
}

Captions readClosedCaptionMovieFile(const std::string& path) {
  return decodeSamples(ustrel::readClosedCaptionTrackOfFile(path));
}

}  // namespace brisal
