#pragma once

#include <tramoui/engine/tramo/base.h>
#include <tramoui/platform/localization.h>

namespace tramo {

/// The codes of `kTramoTypesErrorDomain`: errors are positive and warnings negative.
enum class Finding {
  // The container: 1 to 99.

  // Audio: 100 to 199.
  UnsupportedChannelLayout = 100,
  UnsupportedSampleRate = 101,
  UnsupportedSampleSize = 102,
  InvalidDialogNormalization = 150,
  DolbyDigitalPlusOnDVD = 151,
  InvalidMP3DataRate = 152,
  UnknownAudioFileType = 153,
  AudioFileTooLarge = 154,
  ChannelsMixedDown = -100,

  // Video: 200 to 299.

  // Single formats: 300 and above.
};

template <class... Arguments>
platform::Error finding(Finding code, std::string_view messageKey, const Arguments&... arguments) {
  return {kTramoTypesErrorDomain, code, platform::localizedFormat(messageKey, arguments...)};
}

}  // namespace tramo
