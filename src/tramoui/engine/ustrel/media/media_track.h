#pragma once

#include <tramoui/engine/ustrel/media/media_facts.h>
#include <tramoui/engine/ustrel/shared_object.h>

namespace ustrel::CVideoUtilities {

/// A copy of one track of a media. Editing it changes no media until it is stored in a movie with
/// mutable tracks.
class CMediaTrack : public CSharedObject {
 public:
  virtual CTrackFacts& trackFacts() = 0;
};

class CMediaVideoTrack : public CMediaTrack {
 public:
  explicit CMediaVideoTrack(CVideoFacts facts = {}) : facts(std::move(facts)) {}

  CTrackFacts& trackFacts() override { return facts; }

  CVideoFacts facts;
};

class CMediaAudioTrack : public CMediaTrack {
 public:
  explicit CMediaAudioTrack(CAudioFacts facts = {}) : facts(std::move(facts)) {}

  CTrackFacts& trackFacts() override { return facts; }
  /// The layouts that the track's channels can be labelled with.
  std::vector<LayoutTag> supportedLayouts() const;

  CAudioFacts facts;
};

}  // namespace ustrel::CVideoUtilities
