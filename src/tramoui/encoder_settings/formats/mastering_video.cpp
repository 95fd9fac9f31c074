/*
 * Gives the video stream of a mastering container its codec menu, its size and rate lists and its
 * best-fit proposals. The getters read the engine's `Video` through `read` or `stored`, so the
 * menu index `selectedCodec_` is the one value kept on this side. A menu choice runs from
 * `setSelectedCodec` through `codecList` to `setCodec`, which edits the engine and then calls the
 * `didSetCodec` hook. The `affectedBy` entries tell which properties must be read again after such
 * a change.
 */
#include <tramoui/encoder_settings/formats/mastering_video.h>
#include <tramoui/encoder_settings/video_dimensions.h>
#include <tramoui/engine/tramo/encoders/formats/mastering_video.h>
#include <tramoui/engine/tramo/encoders/frame_rates.h>

namespace tramoui {

using namespace platform;

using Stream = KRMasteringVideoMediaEncoderSettings;
using Video = tramo::CMasteringVideoMediaEncoderSettings;

const Class& KRMasteringEncoderSettings::classInfo() {
  static const Class info =
      describe<Self, KRPassThroughEncoderSettings>("KRMasteringEncoderSettings")
          .property("editable", &Self::editable)
          .property("optimizeForNetworkUse", &Self::optimizeForNetworkUse,
                    &Self::setOptimizeForNetworkUse);
  return info;
}

// Stores nothing, yet announces a change, so that a host which has just switched its control on
// reads the getter again and goes back to false.
void KRMasteringEncoderSettings::setOptimizeForNetworkUse(bool) {
  const auto change = changing("optimizeForNetworkUse");
}

// In each `affectedBy` the first argument depends on the keys in the second. The codec bears on
// the size, the rate and the derived names, so one `setCodec` refreshes them all. A new property
// computed from another one needs an entry here, or its observers keep the old value.
const Class& Stream::classInfo() {
  static const Class info =
      describe<Self, KRVideoMediaEncoderSettings>("KRMasteringVideoMediaEncoderSettings")
          .property("codecList", &Self::codecList)
          .property("codec", &Self::codec, &Self::setCodec)
          .property("selectedCodec", &Self::selectedCodec, &Self::setSelectedCodec)
          .property("isAutomatic", &Self::isAutomatic)
          .affectedBy("videoDimensions", {"codec"})
          .affectedBy("frameRate", {"codec"})
          .affectedBy({"codec4cc", "codec4ccValue", "codecBitDepth", "videoCodecName",
                       "potentialVideoDimensions", "supportedVideoDimensions"},
                      {"codec"})
          .affectedBy("movieAspectRatioSum", {"videoDimensions"})
          .affectedBy("isDropFrame", {"frameRate"});
  return info;
}

// Keeps the engine's order, because `setSelectedCodec` takes a position in this list. The name key
// holds the engine's `profile`, which is the text handed to `setCodec`; `name` is for display.
std::vector<Dictionary> Stream::codecList() const {
  return read({}, [](const Video& video) {
    std::vector<Dictionary> entries;
    for (const tramo::VideoCodec& codec : video.codecs()) {
      entries.push_back({{kCodecNameKey, codec.profile}, {kCodecDisplayNameKey, codec.name}});
    }
    return entries;
  });
}

std::string Stream::codec() const {
  return stored(&Video::codec);
}

void Stream::setCodec(const std::string& name) {
  if (name.empty() || name == codec()) return;
  edit("codec", [&](Video& video) {
    video.setCodec(name);
    // Called after the engine has the new name, so an override that reads `codec` sees the new
    // one.
    didSetCodec();
  });
}

bool Stream::validateCodec(const std::string& name) const {
  return read(false, [&](const Video& video) { return video.validCodec(name); });
}

std::string Stream::getBestFittingCodec() const {
  return stored(&Video::bestFittingCodec);
}

std::string Stream::videoCodecName() const {
  return read({}, [](const Video& video) {
    // The name is checked first, so `videoCodec` is asked only for a codec that the engine
    // accepts; otherwise the result is empty.
    return std::string(video.validCodec(video.codec()) ? video.videoCodec().name : "");
  });
}

void Stream::setSelectedCodec(std::optional<int64_t> index) {
  // One copy of the list serves both the range check and the lookup. With three entries, 0 to 2
  // pass, while 3, -1 and no index return before a change is announced.
  const std::vector<Dictionary> codecs = codecList();
  if (!index || *index < 0 || *index >= std::ssize(codecs)) return;
  const auto change = changing("selectedCodec");
  selectedCodec_ = index;
  setCodec(lookUp(codecs[*index], kCodecNameKey).as<std::string>());
}

Stream::DimensionsList Stream::supportedVideoDimensions() const {
  return read({}, [](const Video& video) {
    // An empty list still goes through `bestFitAndSizes`, which leaves just the best-fit choice in
    // the menu.
    if (video.leavesNoSizeChoice()) return bestFitAndSizes({});
    return bestFitAndSizes({{720, 480},
                            {720, 486},
                            {720, 576},
                            {960, 720},
                            {1280, 720},
                            {1280, 1080},
                            {1440, 1080},
                            {1920, 1080},
                            {2048, 1080},
                            {3840, 2160},
                            {4096, 2160}});
  });
}

Stream::Dimensions Stream::potentialVideoDimensions() const {
  return read(nullptr, [](const Video& video) {
    const tramo::FrameSize size = video.bestFittingSize();
    // An invalid proposal counts as automatic, so no dimensions are built from a size that the
    // engine could not work out.
    return video.isAutoBestFitSize() || !size.isValid()
               ? KRVideoDimensions::bestFitAutomaticDimensions()
               : KRVideoDimensions::dimensionsWithWidth(size.width, size.height);
  });
}

void Stream::setBestFittingVideoDimension() {
  write([](Video& video) {
    if (const tramo::FrameSize size = video.bestFittingSize(); size.isValid()) video.setSize(size);
  });
}

Stream::FrameRates Stream::supportedFrameRates() const {
  return bestFitAndRates(tramo::rates::standard());
}

void Stream::setBestFittingFieldOrder() {
  const auto best = stored(&Video::bestFittingFieldOrder, std::nullopt);
  // Writes only a proposal that exists and differs, so asking again for the same order announces
  // nothing.
  if (best && best != fieldDominance()) setFieldDominance(*best);
}

void Stream::setPixelAspectRatio(double ratio) {
  if (ratio != pixelAspectRatio()) KRVideoMediaEncoderSettings::setPixelAspectRatio(ratio);
}

void Stream::setBestFittingPixelAspectRatio() {
  const auto best = stored(&Video::bestFittingPixelAspectRatio, std::nullopt);
  // Goes through the setter above, which drops a ratio equal to the current one.
  if (best) setPixelAspectRatio(*best);
}

bool Stream::validPixelAspectRatioMenuItem(double ratio) const {
  return read(false, [&](const Video& video) { return video.acceptsPixelAspectRatio(ratio); });
}

std::string Stream::movieAspectRatioSum() const {
  return read({}, [](const Video& video) {
    // A height of 480 or 576 gets the summary; 720 and more gives an empty text, and so does a
    // height below 1.
    return video.height() >= 1 && video.height() < 720 ? video.aspectRatioSummary() : "";
  });
}

std::string Stream::isDropFrame() const {
  return read({}, [](const Video& video) {
    // Both conditions must hold: an automatic start time code gives an empty text even at a rate
    // that allows drop frames.
    const bool applies = video.startTimeCode != Video::kAutomaticTimeCode &&
                         tramo::exactRate(video.frameRate()).allowsDropFrame();
    return applies ? video.dropFrameText() : "";
  });
}

}  // namespace tramoui
