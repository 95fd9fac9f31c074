#pragma once

#include <tramoui/engine/ustrel/media/media_facts.h>

namespace ustrel {

/// The numbered stills of one folder as a movie, perhaps with a sound file. A small descriptor file
/// stands for the whole, so a copy of the source copies no image.
class CSequentialImageMedia {
 public:
  /// Writes the descriptor of a sequence at `path` and answers the sequence's URL.
  static CURL create(const std::string& path, const CURL& imageDirectory, CTimeCode::CRate rate,
                     const CURL& audioFile = {});

  /// Reads the descriptor alone, and throws when it is none.
  explicit CSequentialImageMedia(const CURL& url);

  CURL copyImageDirectoryURL() const { return imageDirectory_; }
  bool hasAudio() const { return static_cast<bool>(audioFile_); }
  CURL copyAudioFileURL() const { return audioFile_; }

  /// Counts the images and looks into the first. Throws when there is none.
  CVideoUtilities::CMediaFacts readFacts() const;

 private:
  CURL imageDirectory_;
  CURL audioFile_;
  CTimeCode::CRate rate_;
};

}  // namespace ustrel
