/*
 * Reads and changes the video part of a setting, such as its frame size, frame rate and bit rate,
 * and works out which frame sizes suit it. Several setters name the properties they affect and
 * open an edit around the write. Locals end in reverse order, so the place of `OpenEdit` among
 * them decides which announcements outlast the edit. The list for an aspect ratio starts from
 * fixed widths, gains the largest size for the kind of video, and is then cut down to what the
 * video can encode.
 */
#include <tramoui/engine/tramo/encoders/formats/device.h>
#include <tramoui/settings/setting_engine.h>

namespace tramoui {

using namespace platform;

using namespace setting_engine;
using Text = Setting::Text;

namespace {

using DeviceVideo = tramo::CH264_Phonx_qt_VideoMediaEncoderSettings;

// A null video is allowed: the cast then gives null and the answer is false.
bool isForDevices(const Video* video) {
  return dynamic_cast<const DeviceVideo*>(video) != nullptr;
}

bool canEncode(const Video& video, double width, double ratio) {
  // The height comes from dividing by the ratio, so zero, negative and NaN ratios are refused
  // before that.
  if (!(ratio > 0)) return false;
  const auto* movie = dynamic_cast<const tramo::CQTVideoMediaEncoderSettings*>(&video);
  // Other kinds of video have no codec to ask about here and accept each size.
  if (!movie) return true;

  const Value profile =
      lookUp(movie->encoderProfile().value_or(Dictionary()), tramo::kChoiceValueKey);
  // For these two purposes a width above 4096 is refused whatever the codec supports: 4096 goes on
  // to the encoder's own test, 7680 does not.
  const bool isForSmallScreens = movie->bitRatePurpose == tramo::BitRatePurpose::Web ||
                                 movie->bitRatePurpose == tramo::BitRatePurpose::Device;
  return !(isForSmallScreens && width > 4096) &&
         tramo::AVFoundationEncoderSupportsDimensions(movie->codecCode(), movie->codecString(),
                                                      saturate<uint32_t>(width),
                                                      saturate<uint32_t>(width / ratio), profile);
}

// A limit below 1 stands for no limit, and the current bit rate takes its place. With a bit rate
// of 5000000 and neither limit set, the minimum and the maximum both answer 5000000.
int64_t limitOrCurrent(int64_t limit, const Video& video) {
  return limit < 1 ? saturate<int64_t>(video.bitRate()) : limit;
}

}  // namespace

uint32_t Setting::squarePixelWidth() const {
  return saturate<uint32_t>(readVideo(this, {}, &Video::squarePixelSize).width);
}

uint32_t Setting::squarePixelHeight() const {
  return saturate<uint32_t>(readVideo(this, {}, &Video::squarePixelSize).height);
}

uint32_t Setting::encodedPixelWidth() const {
  return saturate<uint32_t>(readVideo(this, {}, &Video::encodedSize).width);
}

uint32_t Setting::encodedPixelHeight() const {
  return saturate<uint32_t>(readVideo(this, {}, &Video::encodedSize).height);
}

uint32_t Setting::potentialSquarePixelWidth() const {
  return saturate<uint32_t>(readVideo(this, {}, &Video::potentialSquarePixelSize).width);
}

uint32_t Setting::potentialSquarePixelHeight() const {
  return saturate<uint32_t>(readVideo(this, {}, &Video::potentialSquarePixelSize).height);
}

Text Setting::nutshellSummary() const {
  return readVideo(this, std::nullopt, [](const Video& video) {
    const tramo::FrameSize size = video.squarePixelSize();
    return formatString("%dx%d", size.width, size.height);
  });
}

void Setting::setUptoEncodedWidth(uint32_t width, uint32_t height) {
  const auto properties = changing("properties");
  const auto minimum = changing("minVideoBitRate");
  const auto maximum = changing("maxVideoBitRate");
  const auto rate = changing("videoBitRate");
  const auto rateString = changing("videoBitRateString");
  // Opened after the announcements above, so the edit closes first and they end when it is
  // complete.
  const OpenEdit open(*this);
  writeVideo(this, [&](Video& video) {
    video.setUpToSize({saturate<int32_t>(width), saturate<int32_t>(height)});
  });
}

double Setting::pixelAspectRatio() const {
  return readVideo(this, {}, &Video::picture).pixelAspectRatio;
}

bool Setting::supportsNonSquarePixels() const {
  return guardedWithLine(
      "Error retrieving supportsNonSquarePixels mCPP->mSetting->m_encoder\n", true,
      [&] { return readPart(videoOf(*this), true, &Video::supportsNonSquarePixels); });
}

void Setting::setSupportsNonSquarePixels(bool supports) {
  const auto change = changing("supportsNonSquarePixels");
  const OpenEdit open(*this);
  writeVideo(this, [&](Video& video) { video.supportsNonSquarePixels = supports; });
}

double Setting::rotationDegrees() const {
  return readVideo(this, 0.0, &Video::rotation);
}

uint32_t Setting::flip() const {
  return saturate<uint32_t>(underlying(readVideo(this, tramo::Flip::None, &Video::flip)));
}

bool Setting::preserveAlpha() const {
  return readVideo(this, false, &Video::preserveAlpha);
}

double Setting::frameRate() const {
  const auto rate = readVideo(this, {}, &Video::frameRate);
  // An invalid rate has no usable value as a fraction, so it answers 0, as does a missing video
  // part.
  return rate.isValid() ? rate.toDouble() : 0;
}

Text Setting::frameRateString() const {
  return readVideo(this, std::nullopt, &Video::frameRateString);
}

bool Setting::multipassEnabled() const {
  return guardedWithLine("Error retrieving multipassEnabled mCPP->mSetting->m_encoder\n", true,
                         [&] { return readPart(videoOf(*this), true, &Video::multiPass); });
}

void Setting::setMultipassEnabled(bool isEnabled) {
  const auto change = changing("multipassEnabled");
  try {
    // Without a video part nothing is set. An engine failure is logged and stops here, so the
    // caller does not learn of it.
    if (const auto video = videoOf(*this)) video->setMultiPass(isEnabled);
  } catch (const ustrel::CException&) {
    logLine("Error setting multipassEnabled mCPP->mSetting->m_encoder\n");
  }
}

bool Setting::allowsBitRateEditing() const {
  return readVideo(this, false, &Video::allowsBitRateEditing);
}

uint64_t Setting::videoBitRate() const {
  return readVideo(this, 0u, &Video::bitRate);
}

void Setting::setVideoBitRate(uint64_t bitsPerSecond) {
  const auto change = changing("videoBitRate");
  const OpenEdit open(*this);
  // Declared after the edit was opened, so this announcement ends before the edit closes, while
  // the one for the bit rate ends after it.
  const auto properties = changing("properties");
  writeVideo(this, [&](Video& video) { video.setBitRate(bitsPerSecond); });
}

Text Setting::videoBitRateString() const {
  return Encoder::DataRateStringForRate(videoBitRate());
}

int64_t Setting::minVideoBitRate() const {
  return readVideo(this, 0,
                   [](const Video& video) { return limitOrCurrent(video.minBitRate(), video); });
}

int64_t Setting::maxVideoBitRate() const {
  return readVideo(this, 0,
                   [](const Video& video) { return limitOrCurrent(video.maxBitRate(), video); });
}

uint32_t Setting::bitRatePurpose() const {
  return readEncoder(this, 0u, &Encoder::bitRatePurpose);
}

void Setting::setBitRatePurpose(uint32_t purpose) {
  edit("bitRatePurpose", [&](Core& core) {
    if (core.encoder()) core.encoder()->setBitRatePurpose(purpose);
  });
}

void Setting::setPlaybackCompatibilityForMostDevices(bool isForMostDevices) {
  // The cast comes first so that a setting with another kind of video returns without an
  // announcement or an edit.
  const auto device = guarded(this, nullptr, [&] { return videoOf(*this).as<DeviceVideo>(); });
  if (!device) return;
  const auto properties = changing("properties");
  edit([&](Core&) {
    using Compatibility = DeviceVideo::Compatibility;
    device->compatibility =
        isForMostDevices ? Compatibility::MostDevices : Compatibility::NewestDevices;
  });
}

Setting::Sizes Setting::usefulSizes() const {
  return readVideo(this, {}, [](const Video& video) -> Sizes {
    // A video whose size is implicit offers no sizes to choose from.
    if (video.isSizeImplicit()) return {};
    return {{854, 480},
            {960, 540},
            {1280, 720},
            {1920, 1080},
            {isForDevices(&video) ? 3840.0 : 4096.0, 2160}};
  });
}

Setting::Sizes Setting::usefulSizesWithAspectRatio(double ratio) const {
  // The unguarded work is in the method called here; an engine failure in it gives an empty list.
  return guarded(this, {}, [&] { return tryGettingUsefulSizesWithAspectRatio(ratio); });
}

Setting::Sizes Setting::tryGettingUsefulSizesWithAspectRatio(double ratio) const {
  const auto video = videoOf(*this);
  return !video || video->isSizeImplicit() ? Sizes() : usefulSizesWithAspectRatio(ratio, *video);
}

Setting::Sizes Setting::usefulSizesWithAspectRatio(double ratio, const Video& video) {
  // The entries are square boxes at first, and only their width is tested: with a ratio of 16:9
  // the box of 1920 by 1920 is checked as a frame of 1920 by 1080. A ratio that is not positive
  // removes them all, the largest size included.
  Sizes sizes = usefulSizesWithDimensions(usefulDimensionsWithAspectRatio(ratio));
  finishSizesList(sizes, &video);
  std::erase_if(sizes, [&](const Size& size) { return !canEncode(video, size.width, ratio); });
  return sizes;
}

std::vector<int32_t> Setting::usefulDimensionsWithAspectRatio(double ratio) {
  // The comparison is exact, so a ratio that is merely close to 1 takes the list for non-square
  // video.
  return ratio == 1 ? usefulDimensionsForSquareVideo() : usefulDimensionForNonSquareVideo();
}

std::vector<int32_t> Setting::usefulDimensionsForSquareVideo() {
  return {480, 540, 720, 854, 960, 1080, 1280, 1920, 2160};
}

std::vector<int32_t> Setting::usefulDimensionForNonSquareVideo() {
  return {854, 960, 1280, 1920, 3840, 4096, 7680, 8192};
}

Setting::Sizes Setting::usefulSizesWithDimensions(const std::vector<int32_t>& dimensions) {
  Sizes sizes;
  for (const double side : dimensions) sizes.push_back({side, side});
  return sizes;
}

void Setting::finishSizesList(Sizes& sizes, const Video* video) {
  // Appended without a look at the list, so its width can occur twice: 3840 by 3840 and 3840 by
  // 2160 for device video.
  sizes.push_back(largestVideoResolutionWithSettings(video));
}

Size Setting::largestVideoResolutionWithSettings(const Video* video) {
  return isForDevices(video) ? Size{3840, 2160} : Size{8192, 4320};
}

}  // namespace tramoui
