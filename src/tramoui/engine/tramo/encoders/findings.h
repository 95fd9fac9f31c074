/*
 * Numbers the problems that encoder settings report while validating, and builds the errors that
 * carry them.
 */
#pragma once

#include <tramoui/engine/tramo/base.h>
#include <tramoui/platform/localization.h>

namespace tramo {

/// The codes of `kTramoTypesErrorDomain`: errors are positive and warnings negative.
enum class Finding {
  // The container: 1 to 99.
  NoStreamEnabled = 1,
  InvalidRetiming = 2,
  NoCaptionFormatAllowed = 3,
  FilterFileNotChosen = 4,
  FilterFileUnreadable = 5,
  StreamOfActionDisabled = -1,
  CaptionCharactersLimited = -2,

  // Audio: 100 to 199.
  UnsupportedChannelLayout = 100,
  UnsupportedSampleRate = 101,
  UnsupportedSampleSize = 102,
  InvalidDialogNormalization = 150,
  DolbyDigitalPlusOnDVD = 151,
  InvalidMP3DataRate = 152,
  UnknownAudioFileType = 153,
  AudioFileTooLarge = 154,
  // Values are written out, so their order in the list has no meaning: 110 may follow 154. A new
  // code needs a free number within its group's range and the sign of its severity.
  UnsupportedAudioCodec = 110,
  UnsupportedAudioBitRate = 111,
  ChannelsMixedDown = -100,

  // Video: 200 to 299.
  UnsupportedVideoCodec = 200,
  UnsupportedFrameSize = 201,
  UnsupportedFrameRate = 202,
  UnsupportedFieldOrder = 203,
  UnsupportedPixelAspectRatio = 204,
  UnsupportedVideoFormat = 205,
  CroppingLeavesNothing = 206,
  PaddingLeavesNothing = 207,
  UnsupportedColorSpace = 208,
  LookUpTableMissing = 209,
  VideoBitRateOutOfRange = 210,
  UnsupportedDolbyVisionFormat = 211,
  PictureDistorted = -200,
  SourceLacksEye = -201,
  AlphaNotPreserved = -202,

  // Single formats: 300 and above.
  PassThroughNotPossible = 400,
  NotPlayableOnMostDevices = 401,
  InvalidStartTimeCode = 402,
  UnsupportedGroupOfPictures = 403,
  UnsupportedChroma = 404,
  UnsupportedImageType = 405,
  UnsupportedImageOption = 406,
  UnsupportedAudioPackaging = 407,
  UnknownStreamUsage = 408,
};

// Formats the message at once, so the error holds finished text and not the key. The arguments
// must match the placeholders of the message behind `messageKey`; nothing here checks that.
template <class... Arguments>
platform::Error finding(Finding code, std::string_view messageKey, const Arguments&... arguments) {
  return {kTramoTypesErrorDomain, code, platform::localizedFormat(messageKey, arguments...)};
}

}  // namespace tramo
