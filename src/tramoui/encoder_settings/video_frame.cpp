// A video stream's frame size, orientation, pixel aspect ratio and frame rate.

#include <tramoui/encoder_settings/frame_rate.h>
#include <tramoui/encoder_settings/video_dimensions.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/frame_rates.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>

namespace tramoui {

using namespace platform;

namespace {

using Stream = KRVideoMediaEncoderSettings;
using Video = tramo::CVideoMediaEncoderSettings;
using Dimensions = Stream::Dimensions;
using FrameRate = Stream::FrameRate;
using Mode = KRVideoDimensions::AutomaticMode;
using tramo::FrameSize;

// Null stands for an invalid size, so callers that show or measure a frame must check for it.
Dimensions dimensionsIfValid(FrameSize size) {
  return size.isValid() ? KRVideoDimensions::dimensionsWithWidth(size.width, size.height) : nullptr;
}

// An invalid rate is turned into best fit, so callers can ask for best fit by passing one.
FrameRate explicitOrBestFit(KRFrameRate::Rate rate) {
  return rate.isValid() ? KRFrameRate::frameRateWithRate(rate)
                        : KRFrameRate::bestFitAutomaticFrameRate();
}

// A missing rate becomes 0/1, which lets the engine calls below take a rate without a null check.
KRFrameRate::Rate rateOf(const FrameRate& rate) {
  return rate ? rate->rate() : KRFrameRate::Rate(0, 1);
}

// Builds the menu in display order: best fit, then 12 upper bounds, 3 percentages and 8 exact
// sizes, 24 entries in all.
Stream::DimensionsList makeSupportedDimensions() {
  // Some sizes, such as 1280x720, stand in both tables. They are still distinct entries, because
  // equality includes the mode.
  constexpr FrameSize kUpTo[] = {{428, 240},   {640, 360},   {854, 480},   {960, 540},
                                 {1280, 720},  {1920, 1080}, {4096, 2304}, {720, 1280},
                                 {1080, 1920}, {2160, 3840}, {720, 720},   {1080, 1080}};
  constexpr FrameSize kExplicit[] = {{720, 480},  {720, 486},   {854, 480},   {720, 576},
                                     {1280, 720}, {1920, 1080}, {3840, 2160}, {4096, 2160}};
  Stream::DimensionsList list{KRVideoDimensions::bestFitAutomaticDimensions()};
  for (const auto [width, height] : kUpTo) {
    list.push_back(KRVideoDimensions::dimensionsUpToWidth(width, height));
  }
  for (const double percent : {12.5, 25.0, 50.0}) {
    list.push_back(KRVideoDimensions::percentOfSourceDimensions(percent));
  }
  for (const FrameSize size : kExplicit) list.push_back(dimensionsIfValid(size));
  return list;
}

}  // namespace

Stream::DimensionsList Stream::bestFitAndSizes(const std::vector<FrameSize>& sizes) {
  DimensionsList list{KRVideoDimensions::bestFitAutomaticDimensions()};
  // Sizes are expected to be valid: an invalid one would leave a null entry in the list.
  for (const FrameSize size : sizes) list.push_back(dimensionsIfValid(size));
  return list;
}

// Best fit comes first, then the rates in the order given, with duplicates kept.
Stream::FrameRates Stream::bestFitAndRates(const std::vector<ustrel::CFrameRate>& rates) {
  FrameRates list{KRFrameRate::bestFitAutomaticFrameRate()};
  for (const auto rate : rates) list.push_back(KRFrameRate::frameRateWithRate(rate));
  return list;
}

Dimensions Stream::defaultVideoDimensions() {
  return dimensionsIfValid({1280, 720});
}

int32_t Stream::width() const {
  return stored(&Video::width, 0);
}

void Stream::setWidth(int32_t width) {
  edit("width", [&](Video& video) {
    // With no height yet, one is derived at 16:9 so that the frame is complete: 1280 gives 720,
    // and 854 gives 480 after the fraction is dropped. The product is taken in 64 bits because
    // width * 9 can overflow an int32_t. A height that is already set is left alone, whatever its
    // ratio to the new width.
    if (video.height() <= 0) video.setHeight(saturate<int32_t>(int64_t{width} * 9 / 16));
    video.setWidth(width);
  });
}

bool Stream::validateWidth(Value& width, Error*) const {
  return keepIfCleared(width, this->width());
}

int32_t Stream::height() const {
  return stored(&Video::height, 0);
}

void Stream::setHeight(int32_t height) {
  edit("height", [&](Video& video) {
    // The mirror of setWidth: 720 gives 1280, while 480 gives 853, since the division drops the
    // fraction. Here the result itself can exceed an int32_t, and saturate clamps it.
    if (video.width() <= 0) video.setWidth(saturate<int32_t>(int64_t{height} * 16 / 9));
    video.setHeight(height);
  });
}

bool Stream::validateHeight(Value& height, Error*) const {
  return keepIfCleared(height, this->height());
}

int32_t Stream::maxWidth() const {
  return read(0, [](const Video& video) { return video.maxSize().width; });
}

int32_t Stream::maxHeight() const {
  return read(0, [](const Video& video) { return video.maxSize().height; });
}

// Gives the plain size without its mode, or null when the size is not valid. Use
// potentialVideoDimensions() where best fit, an upper bound or a percentage must be told apart.
Dimensions Stream::videoDimensions() const {
  return read({}, [](const Video& video) {
    return dimensionsIfValid({video.width(), video.height()});
  });
}

void Stream::setVideoDimensions(const Dimensions& dimensions) {
  edit("videoDimensions", [&](Video& video) {
    // Null changes nothing in the video; it does not clear the size.
    if (!dimensions) return;
    const FrameSize size{dimensions->width(), dimensions->height()};
    switch (dimensions->automaticMode()) {
      case Mode::Explicit: return video.setSize(size);
      // Best fit travels through the percentage setter as a special value, and the size in the
      // object is ignored.
      case Mode::BestFit: return video.setPercentOfSource(Video::kBestFit);
      case Mode::UpTo: return video.setUpToSize(size);
      case Mode::PercentOfSource:
        // Reached when one side of a percentage was changed on its own with setWidth or setHeight.
        // The comparison uses whole parts, so 12.5 against 12.25 goes unnoticed.
        if (size.width != size.height) {
          logLine(
              "differing percentages for width and height not supported, using width percentage");
        }
        // Takes the raw percentage, not size.width, which would turn 12.5 into 12.
        return video.setPercentOfSource(dimensions->percentOfSource());
    }
  });
}

Dimensions Stream::potentialVideoDimensions() const {
  return read(nullptr, [](const Video& video) {
    // Asked before the percentage, because setVideoDimensions stores best fit through the same
    // percentage setter.
    if (video.isAutoBestFitSize()) return KRVideoDimensions::bestFitAutomaticDimensions();
    if (const auto percent = video.percentOfSource()) {
      return KRVideoDimensions::percentOfSourceDimensions(*percent);
    }
    const auto [width, height] = video.encodedSize();
    // The mode is never a percentage here, so the result is not null. Unlike videoDimensions(),
    // this does not check the size and can return 0 by 0.
    return KRVideoDimensions::initWithWidth(width, height,
                                            video.isUpToSize() ? Mode::UpTo : Mode::Explicit);
  });
}

Stream::DimensionsList Stream::supportedVideoDimensions() const {
  // Built once. Each caller gets its own vector, but the entries are shared pointers to the same
  // objects, so changing one would change it for everybody.
  static const DimensionsList list = makeSupportedDimensions();
  return list;
}

bool Stream::videoDimensionsImplicit() const {
  return stored(&Video::isSizeImplicit, false);
}

bool Stream::videoDimensionsAutomatic() const {
  // Best fit, upper bounds and percentages all count as automatic; with no dimensions the answer
  // is false.
  const Dimensions potential = potentialVideoDimensions();
  return potential && potential->isAutomatic();
}

bool Stream::validDimensions(const Dimensions& dimensions) const {
  // Automatic dimensions are accepted without asking the engine, since they have no fixed size to
  // test.
  if (dimensions && dimensions->isAutomatic()) return true;
  return readOr(false, true, [&](const Video& video) {
    // The null check comes first, as the size is read through the pointer.
    return dimensions && video.acceptsSize({dimensions->width(), dimensions->height()});
  });
}

Dimensions Stream::sourceVideoDimensions() const {
  // Null when the source size is not valid, in which case the cropping validators accept any
  // int32_t.
  return read({}, [](const Video& video) { return dimensionsIfValid(video.sourceSize()); });
}

double Stream::rotation() const {
  return stored(&Video::rotation, 0.0);
}

void Stream::setRotation(double degrees) {
  store("rotation", &Video::rotation, degrees);
}

Flip Stream::flip() const {
  return stored(&Video::flip);
}

void Stream::setFlip(Flip flip) {
  store("flip", &Video::flip, flip);
}

double Stream::DVNTSCPixelAspectRatio() {
  // Worked out from the frame size and a flag, not from a stream's settings. The flag is what
  // separates the anamorphic variant of the same size.
  return Video::ComputePixelAspectRatio(720, 480, false);
}

double Stream::DVNTSCAnamorphicPixelAspectRatio() {
  return Video::ComputePixelAspectRatio(720, 480, true);
}

double Stream::PALPixelAspectRatio() {
  return Video::ComputePixelAspectRatio(720, 576, false);
}

double Stream::PALAnamorphicPixelAspectRatio() {
  return Video::ComputePixelAspectRatio(720, 576, true);
}

double Stream::DVCPROHD720p60PixelAspectRatio() {
  return Video::ComputePixelAspectRatio(960, 720, true);
}

double Stream::DVCPROHD1080i60PixelAspectRatio() {
  return Video::ComputePixelAspectRatio(1280, 1080, true);
}

double Stream::HDV1080i60PixelAspectRatio() {
  return Video::ComputePixelAspectRatio(1440, 1080, true);
}

double Stream::pixelAspectRatio() const {
  return stored(&Video::pixelAspectRatio, 0.0);
}

void Stream::setPixelAspectRatio(double ratio) {
  // Writes the stored ratio, whereas pixelAspectRatio() reads another member. A stored 0 means
  // automatic, so the two need not match.
  store("pixelAspectRatio", &Video::storedPixelAspectRatio, ratio);
}

bool Stream::validatePixelAspectRatio(Value& ratio, Error*) const {
  return keepIfCleared(ratio, pixelAspectRatio());
}

bool Stream::automaticPixelAspectRatio() const {
  // An exact comparison is enough, because 0 is stored as a marker and not computed.
  return read(false, [](const Video& video) { return video.storedPixelAspectRatio == 0; });
}

void Stream::setAutomaticPixelAspectRatio(bool) {
  const auto change = changing("automaticPixelAspectRatio");
  setPixelAspectRatio(0);
}

bool Stream::supportsArbitraryPixelAspectRatio() const {
  return stored(&Video::supportsArbitraryPixelAspectRatio, false);
}

FrameRate Stream::defaultFrameRate() {
  return KRFrameRate::frameRateWithRate(ustrel::CTimeCode::k_rate_NTSC);
}

FrameRate Stream::frameRate() const {
  return read({}, [](const Video& video) { return explicitOrBestFit(video.frameRate()); });
}

void Stream::setFrameRate(const FrameRate& rate) {
  edit("frameRate", [&](Video& video) {
    // A null rate is not best fit: it is stored as 0/1 with the automatic rate off.
    const bool isBestFit = rate && rate->automaticMode() == KRFrameRate::AutomaticMode::BestFit;
    video.setFrameRate(rateOf(rate));
    // Written in both cases, so that an explicit rate clears an earlier best fit.
    video.setAutomaticRate(isBestFit ? Video::kBestFit : 0);
  });
}

FrameRate Stream::potentialFrameRate() const {
  return read({}, [](const Video& video) {
    // An automatic rate is replaced by a default one, which explicitOrBestFit turns into best fit.
    // frameRate() skips this step and reports the rate the engine gives.
    return explicitOrBestFit(video.isRateAutomatic() ? KRFrameRate::Rate() : video.frameRate());
  });
}

Stream::FrameRates Stream::supportedFrameRates() const {
  using namespace tramo::rates;
  // Rates are fractions, so 15000/1001 (about 14.985) stays exact and apart from 15/1.
  return bestFitAndRates(
      {{10, 1}, {12, 1}, {15000, 1001}, {15, 1}, k23_98, k24, k25, k29_97, k50, k59_94});
}

bool Stream::frameRateAutomatic() const {
  return stored(&Video::isRateAutomatic, false);
}

bool Stream::validFrameRate(const FrameRate& rate) const {
  if (rate && rate->isAutomatic()) return true;
  // Unlike null dimensions, a null rate is not refused here but put to the engine as 0/1.
  return readOr(false, true,
                [&](const Video& video) { return video.acceptsFrameRate(rateOf(rate)); });
}

bool Stream::cinematicVideoTranscodeAllowed(const FrameRate& sourceRate) const {
  return read(false, [&](const Video& video) {
    return video.cinematicVideoTranscodeAllowed(rateOf(sourceRate));
  });
}

}  // namespace tramoui
