/*
 * Maps the engine's MPEG-2 container and video stream to host properties. The file type is not
 * stored as such: it is worked out from the media type and the multiplex, and setting it writes
 * both. The container's stream usage decides which sizes and rates the stream offers, and the
 * stream follows it through the key path `encoderSettings.streamUsage`. Bit rates, GOP and aspect
 * are kept by the engine; the validators correct a proposal before it is set, and some setters
 * adjust a second value that depends on the first.
 */
#include <tramoui/encoder_settings/formats/mpeg1.h>
#include <tramoui/encoder_settings/formats/mpeg2.h>
#include <tramoui/engine/tramo/encoders/audio_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/choices.h>
#include <tramoui/engine/tramo/encoders/formats/mpeg2.h>
#include <tramoui/engine/tramo/encoders/frame_rates.h>

namespace tramoui {

using namespace platform;

using Container = KRM2VEncoderSettings;
using Stream = KRM2VVideoMediaEncoderSettings;
using MPEG2 = tramo::CM2VEncoderSettings;
using Video = tramo::CM2VVideoMediaEncoderSettings;
using Usage = MPEG2StreamUsage;

// A new file type can alter the extension, the usage and what is allowed with it, so all of these
// are read again after `mpegFileType`.
const Class& Container::classInfo() {
  static const Class info =
      describe<Self, KREncoderSettings>("KRM2VEncoderSettings")
          .property("mpegFileType", &Self::mpegFileType, &Self::setMpegFileType)
          .property("streamUsage", &Self::streamUsage, &Self::setStreamUsage)
          .property("streamUsageMutable", &Self::streamUsageMutable)
          .property("velnorMetadataAllowed", &Self::velnorMetadataAllowed)
          .affectedBy(
              {"filenameExtension", "streamUsage", "streamUsageMutable", "velnorMetadataAllowed"},
              {"mpegFileType"});
  return info;
}

void Container::makeStreams(const tramo::CEncoderSettings& engine) {
  setAudioMediaEncoderSettings(
      KRMPEGAudioMediaEncoderSettings::initWithMediaEncoderSettingsRef(engine.audio()));
  setVideoMediaEncoderSettings(Stream::initWithMediaEncoderSettingsRef(engine.video()));
}

// The media type decides first: only a file with audio and video has a multiplex to look at.
// There, whatever is not `Transport` reads as `Program`, `None` included.
Container::FileType Container::mpegFileType() const {
  const auto type = mediaType();
  if (type == KRMediaTypeAudioVideo) {
    return read({}, [](const MPEG2& mpeg2) {
      return mpeg2.multiplexType() == MPEG2::Multiplex::Transport ? FileType::Transport
                                                                  : FileType::Program;
    });
  }
  // Any type other than plain video is logged and then treated as elementary as well.
  if (type != KRMediaTypeVideo) logFormat("Unsupported media type for MPEG-2: %@", type);
  return FileType::Elementary;
}

void Container::setMpegFileType(FileType type) {
  // Indexed by the file type, so the order must stay that of the enumerators: elementary,
  // transport, program.
  static constexpr MPEG2::Multiplex kMultiplexes[] = {
      MPEG2::Multiplex::None, MPEG2::Multiplex::Transport, MPEG2::Multiplex::Program};
  const auto change = changing("mpegFileType");
  // Keeps the table index in range. The change is already open at this point, so a refused value
  // still makes observers read the property again.
  if (type < FileType::Elementary || type > FileType::Program) return;
  edit([&](MPEG2& mpeg2) {
    // The multiplex goes first because `mpegFileType` reads both values. On the way from
    // elementary to transport, the reverse order would leave a moment with audio and video but
    // multiplex `None`, which reads as `Program`.
    mpeg2.setMultiplexType(kMultiplexes[underlying(type)]);
    setMediaType(type == FileType::Elementary ? KRMediaTypeVideo : KRMediaTypeAudioVideo);
  });
}

Usage Container::streamUsage() const {
  return read(Usage::General, [](const MPEG2& mpeg2) { return mpeg2.streamConstraint(); });
}

void Container::setStreamUsage(Usage usage) {
  edit("streamUsage", [&](MPEG2& mpeg2) { mpeg2.setStreamConstraint(usage); });
}

// Some entries point both ways, such as size with frame rate and average with peak: the engine may
// move one when the other is set. The GOP and aspect entries hang on the frame rate and its
// automatic flag. `openGop` hangs on `gopPattern` because `setGopPattern` writes that field
// directly, without announcing it.
const Class& Stream::classInfo() {
  static const Class info =
      describe<Self, KRVideoMediaEncoderSettings>("KRM2VVideoMediaEncoderSettings")
          .property("encodingMode", &Self::encodingMode, &Self::setEncodingMode)
          .property("isConstantBitRateMode", &Self::isConstantBitRateMode)
          .property("automaticBitRate", &Self::automaticBitRate, &Self::setAutomaticBitRate)
          .property("averageMbps", &Self::averageMbps, &Self::setAverageMbps)
          .validator("averageMbps", &Self::validateAverageMbps)
          .property("minAverageMbps", &Self::minAverageMbps)
          .property("maxAverageMbps", &Self::maxAverageMbps)
          .property("peakMbps", &Self::peakMbps, &Self::setPeakMbps)
          .validator("peakMbps", &Self::validatePeakMbps)
          .property("minPeakMbps", &Self::minPeakMbps)
          .property("maxPeakMbps", &Self::maxPeakMbps)
          .property("gopSize", &Self::gopSize, &Self::setGopSize)
          .validator("gopSize", &Self::validateGopSize)
          .property("gopSizeMutable", &Self::gopSizeMutable)
          .property("gopPattern", &Self::gopPattern, &Self::setGopPattern)
          .validator("gopPattern", &Self::validateGopPattern)
          .property("gopPatternMutable", &Self::gopPatternMutable)
          .property("openGop", &Self::openGop, &Self::setOpenGop)
          .property("openGopMutable", &Self::openGopMutable)
          .property("motionEstimation", &Self::motionEstimation, &Self::setMotionEstimation)
          .property("anamorphic", &Self::anamorphic, &Self::setAnamorphic)
          .property("aspectRatioName", &Self::aspectRatioName)
          .property("use422ColorAllowed", &Self::use422ColorAllowed)
          .property("use422ColorSpace", &Self::use422ColorSpace, &Self::setUse422ColorSpace)
          .property("addVelnorMetaData", &Self::addVelnorMetaData, &Self::setAddVelnorMetaData)
          .property("ignoreNonChapterIframes", &Self::ignoreNonChapterIframes,
                    &Self::setIgnoreNonChapterIframes)
          .affectedBy({"videoDimensions", "frameRate", "addVelnorMetaData", "use422ColorSpace",
                       "minAverageMbps", "maxAverageMbps", "minPeakMbps", "maxPeakMbps",
                       "averageMbps", "peakMbps", "use422ColorAllowed"},
                      {"encoderSettings.streamUsage"})
          .affectedBy("videoDimensions", {"frameRate"})
          .affectedBy("frameRate", {"videoDimensions"})
          .affectedBy("pixelAspectRatio", {"anamorphic"})
          .affectedBy("averageMbps", {"automaticBitRate", "peakMbps"})
          .affectedBy("peakMbps", {"automaticBitRate", "averageMbps", "encodingMode"})
          .affectedBy({"gopSize", "openGop", "gopPattern", "aspectRatioName", "gopSizeMutable",
                       "gopPatternMutable", "openGopMutable"},
                      {"frameRate", "frameRateAutomatic"})
          .affectedBy("openGopMutable", {"gopPattern"})
          .affectedBy("gopSize", {"openGop"})
          .affectedBy("openGop", {"gopPattern"})
          .affectedBy("isConstantBitRateMode", {"encodingMode"});
  return info;
}

CSharedObjectRef<Video> Stream::M2VVideoMediaEncoderSettingsRef() const {
  return engineRef<Video>();
}

Usage Stream::streamUsage() const {
  return readOr(Usage::DVD, Usage::General, [](const Video& video) { return video.streamUsage(); });
}

// Logs the HD DVD usage but still returns it, so the lists below have to handle it. Each request
// for a list logs again.
Usage Stream::offeredUsage() const {
  const Usage usage = streamUsage();
  if (usage == Usage::HDDVD) logFormat("HD-DVD MPEG-2 settings are no longer supported\n");
  return usage;
}

Stream::DimensionsList Stream::supportedVideoDimensions() const {
  switch (offeredUsage()) {
    case Usage::DVD: return bestFitAndSizes({{720, 480}, {720, 576}});
    case Usage::BluRay:
      return bestFitAndSizes({{720, 480}, {720, 576}, {1280, 720}, {1440, 1080}, {1920, 1080}});
    // Serves the general usage and HD DVD, which has no list of its own.
    default:
      return bestFitAndSizes({{640, 320},
                              {640, 352},
                              {640, 360},
                              {640, 384},
                              {640, 480},
                              {720, 480},
                              {720, 576},
                              {1280, 720},
                              {1440, 1080},
                              {1920, 1080}});
  }
}

Stream::FrameRates Stream::supportedFrameRates() const {
  using namespace tramo::rates;
  switch (offeredUsage()) {
    case Usage::DVD: return bestFitAndRates({k23_98, k25, k29_97});
    case Usage::BluRay:
    case Usage::HDDVD:
    case Usage::General: return bestFitAndRates({k23_98, k24, k25, k29_97, k50, k59_94});
  }
  // Reached only by a value that is none of the four cases above.
  return {};
}

// The order of the tests matters: two passes win over a constant rate, and a constant rate wins
// over the quality flag. A stream with both multi-pass and best quality therefore reads as
// `TwoPassBest`, whatever its peak field holds.
Stream::EncodingMode Stream::encodingMode() const {
  return read({}, [](const Video& video) {
    using enum EncodingMode;
    if (video.multiPass()) return video.usesBestQuality ? TwoPassBest : TwoPass;
    if (video.isConstantBitRate()) return Constant;
    return video.usesBestQuality ? OnePassBest : OnePass;
  });
}

// Spreads one mode over three engine values: the pass count, the quality flag and the peak field.
// Every mode writes the first two, so nothing of the previous mode survives in them;
// `OnePassBest`, for example, gives a single pass with best quality.
void Stream::setEncodingMode(EncodingMode mode) {
  edit("encodingMode", [&](Video& video) {
    using enum EncodingMode;
    video.setMultiPass(mode == TwoPass || mode == TwoPassBest);
    video.usesBestQuality = mode == OnePassBest || mode == TwoPassBest;
    if (mode == Constant) {
      // A constant rate has no flag of its own: this special value in the peak field stands for it
      // and replaces the peak that was there.
      video.peakField = Video::kConstantBitRateValue;
    } else if (video.isConstantBitRate()) {
      // On leaving the constant mode the field still holds that special value, which is no real
      // peak. It restarts from the average, so an average of 6 gives a peak of 6, and the next
      // call then brings the two rates into line. Between two modes that are not constant, the
      // peak is left alone.
      video.peakField = video.averageMBPS();
      video.ensureVideoBitRatesMakeSense();
    }
  });
}

bool Stream::automaticBitRate() const {
  return stored<Video>(&Video::autoBitRate, false);
}

void Stream::setAutomaticBitRate(bool isAutomatic) {
  store<Video>("automaticBitRate", &Video::setAutoBitRate, isAutomatic);
}

double Stream::averageMbps() const {
  return stored<Video>(&Video::averageMBPS, 0.0);
}

void Stream::setAverageMbps(double rate) {
  edit("averageMbps", [&](Video& video) {
    // A rate given by hand ends the automatic mode. The switch is made through its own setter, so
    // that its observers hear of it, and before the rate is written.
    if (video.autoBitRate()) setAutomaticBitRate(false);
    video.setAverageMBPS(rate);
  });
}

// The upper limit is the engine's currently allowable average, which is asked for separately from
// the `maxAverageMbps` shown to the host. With limits of 2 and 8, a proposal of 9.5 becomes 8. A
// cleared field gets the present rate back, so the result is never null.
bool Stream::validateAverageMbps(Value& rate, Error*) const {
  const double most = stored<Video>(&Video::maximumAllowableAverageMBPS, 0.0);
  rate = rate.isNull() ? averageMbps() : tramo::within(rate.as<double>(), minAverageMbps(), most);
  return true;
}

double Stream::minAverageMbps() const {
  return read(0.0, [](const Video& video) { return video.bitRateConstraints().minAverage; });
}

double Stream::maxAverageMbps() const {
  return read(0.0, [](const Video& video) { return video.bitRateConstraints().maxAverage; });
}

double Stream::peakMbps() const {
  return stored<Video>(&Video::maxMBPS, 0.0);
}

void Stream::setPeakMbps(double rate) {
  edit("peakMbps", [&](Video& video) {
    if (video.autoBitRate()) setAutomaticBitRate(false);
    video.setMaxMBPS(rate);
  });
}

// The mirror image of the average: here the lower limit is the allowable one from the engine, and
// the upper limit is the plain constraint. A cleared field keeps the present peak.
bool Stream::validatePeakMbps(Value& rate, Error*) const {
  const double least = stored<Video>(&Video::minimumAllowablePeakMBPS, 0.0);
  rate = rate.isNull() ? peakMbps() : tramo::within(rate.as<double>(), least, maxPeakMbps());
  return true;
}

double Stream::minPeakMbps() const {
  return read(0.0, [](const Video& video) { return video.bitRateConstraints().minPeak; });
}

double Stream::maxPeakMbps() const {
  return read(0.0, [](const Video& video) { return video.bitRateConstraints().maxPeak; });
}

int32_t Stream::gopSize() const {
  return stored(&Video::gopSize, 0);
}

void Stream::setGopSize(int32_t frames) {
  store("gopSize", &Video::gopSize, frames);
}

bool Stream::validateGopSize(Value& frames, Error*) const {
  // The engine turns the proposal into a size that it accepts, so the host may get back another
  // number than the one typed. A null value is replaced by the current size before any conversion
  // to a number is tried.
  frames = frames.isNull() ? gopSize() : read(0, [&](const Video& video) {
    return video.legalGopSize(frames.as<int32_t>());
  });
  return true;
}

GOPPattern Stream::gopPattern() const {
  return stored(&Video::gopPattern);
}

void Stream::setGopPattern(GOPPattern pattern) {
  edit("gopPattern", [&](Video& video) {
    video.gopPattern = pattern;
    // An open GOP relies on B frames that refer to the GOP before it, and an IP pattern has none,
    // so the flag is cleared. Going back to a pattern with B frames does not set it again.
    if (pattern == GOPPattern::IP) video.isGopOpen = false;
  });
}

bool Stream::validateGopPattern(Value& pattern, Error*) const {
  // No pattern is refused; only a cleared value is replaced, by the current pattern.
  return keepIfCleared(pattern, gopPattern());
}

bool Stream::openGop() const {
  return stored(&Video::isGopOpen, false);
}

void Stream::setOpenGop(bool isOpen) {
  store("openGop", &Video::isGopOpen, isOpen);
}

int32_t Stream::motionEstimation() const {
  return stored(&Video::motionEstimation, 0);
}

void Stream::setMotionEstimation(int32_t level) {
  store("motionEstimation", &Video::motionEstimation, level);
}

// Two engine flags make three choices. The automatic flag is tested first, so `isSixteenByNine`
// has no say while it is set.
Stream::Aspect Stream::anamorphic() const {
  return read({}, [](const Video& video) {
    if (video.isAspectAutomatic) return Aspect::Automatic;
    return video.isSixteenByNine ? Aspect::SixteenByNine : Aspect::FourByThree;
  });
}

void Stream::setAnamorphic(Aspect aspect) {
  edit("anamorphic", [&](Video& video) {
    if (aspect < Aspect::Automatic || aspect > Aspect::SixteenByNine) return;
    video.isAspectAutomatic = aspect == Aspect::Automatic;
    // Choosing automatic leaves the wide flag as it was: after 16:9 and then automatic, it is
    // still true but hidden by the test in `anamorphic`.
    if (!video.isAspectAutomatic) video.isSixteenByNine = aspect == Aspect::SixteenByNine;
  });
}

// Names the aspect that the automatic mode arrives at; with an explicit aspect the text is empty.
std::string Stream::aspectRatioName() const {
  return read({}, [](const Video& video) {
    if (!video.isAspectAutomatic) return std::string();
    // A height of 720 or more counts as wide on its own, so 1280 by 720 gives the 16:9 name. At
    // 720 by 480 the answer rests on `isWideScreen` alone.
    const bool isWide = video.isWideScreen() || video.encodedSize().height >= 720;
    return localizedString(isWide ? "sixteenByNine" : "fourByThree");
  });
}

bool Stream::use422ColorSpace() const {
  return stored(&Video::uses422Color, false);
}

void Stream::setUse422ColorSpace(bool uses) {
  store("use422ColorSpace", &Video::uses422Color, uses);
}

bool Stream::addVelnorMetaData() const {
  return stored(&Video::addsAuthoringMetadata, false);
}

void Stream::setAddVelnorMetaData(bool adds) {
  store("addVelnorMetaData", &Video::addsAuthoringMetadata, adds);
}

bool Stream::ignoreNonChapterIframes() const {
  return stored(&Video::ignoresNonChapterIFrames, false);
}

void Stream::setIgnoreNonChapterIframes(bool ignores) {
  store("ignoreNonChapterIframes", &Video::ignoresNonChapterIFrames, ignores);
}

}  // namespace tramoui
