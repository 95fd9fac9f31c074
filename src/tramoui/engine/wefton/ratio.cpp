#include <tramoui/engine/wefton/ratio.h>
#include <tramoui/platform/media_time.h>

namespace wefton {

using tramoui::platform::MediaTime;
using tramoui::platform::Rounding;

int64_t MXMiscellaneous::getCountOfAudioSamplesForNumberOfFrames(int64_t frames, CTMRatio frameRate,
                                                                 CTMRatio sampleRate) {
  const MediaTime duration = MediaTime(frameRate.denominator, frameRate.numerator) * frames;
  return duration.countOf({sampleRate.denominator, sampleRate.numerator}, Rounding::Nearest);
}

}  // namespace wefton
