/*
 * Offers only layouts with as many channels as the track's present one, since storing drops any
 * other.
 */
#include <tramoui/engine/ustrel/media/internal/channel_layouts.h>
#include <tramoui/engine/ustrel/media/media_track.h>

namespace ustrel::CVideoUtilities {

std::vector<LayoutTag> CMediaAudioTrack::supportedLayouts() const {
  return probing::layoutsWithChannelCount(channelCount(facts.sampleInfo.layout));
}

}  // namespace ustrel::CVideoUtilities
