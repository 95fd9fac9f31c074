// The size, shape, rate and fields of a video stream's output.

#include <algorithm>
#include <cmath>
#include <tuple>

#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>

namespace tramo {
namespace {

using Video = CVideoMediaEncoderSettings;
using CRate = CTimeCode::CRate;

constexpr double kWideScreen = 16.0 / 9;
constexpr double kFullScreen = 4.0 / 3;
constexpr int32_t kLeastHDHeight = 720;

bool isPositive(double value) {
  return std::isfinite(value) && value > 0;
}

// remainder folds the angle into -90 to 90, so 90 and 270 both give a distance of 0 from a quarter
// turn and count. Exactly 45 degrees gives 45, which is not below the limit, and stays upright.
bool isOnItsSide(double degrees) {
  return std::abs(std::abs(std::remainder(degrees, 180)) - 90) < 45;
}

// The nearest multiple of `step`. A tie goes down, so that an odd source is not enlarged.
int32_t toMultiple(double length, int32_t step, int32_t most) {
  // With a step of 2, 1079 gives ceil(539.5 - 0.5) = 539 steps and so 1078, where ordinary
  // rounding would give 1080.
  const auto nearest = saturate<int32_t>(std::ceil(length / step - 0.5) * step);
  // The limit is itself cut to a multiple of the step, so the result never leaves the grid. One
  // step is the least, even for a limit below it.
  return std::max(step, std::min(nearest, most / step * step));
}

// The edges around the largest part in the middle of `frame` that has the shape `aspect`.
Edges centered(FrameSize frame, double pixelAspectRatio, double aspect) {
  // A shape of zero or less means that there is nothing to keep, and gives no edges. Callers rely
  // on this when the source has no known shape.
  if (!frame.isValid() || !isPositive(aspect)) return {};
  const auto margin = [](int32_t whole, double part) {
    // The cap of (whole - 1) / 2 on each side leaves at least one pixel, however extreme the
    // shape.
    return std::min(saturate<int32_t>(std::round(std::max(0.0, whole - part) / 2)),
                    (whole - 1) / 2);
  };
  // At most one of the two margins is more than zero. In a 1920x1080 frame of square pixels, 2.39
  // needs 2581 columns, so the sides get 0, and 803.3 lines, so the top and bottom get 138 each.
  const int32_t side = margin(frame.width, frame.height * aspect / pixelAspectRatio);
  const int32_t end = margin(frame.height, frame.width * pixelAspectRatio / aspect);
  return {end, side, end, side};
}

// How badly motion suffers: not at all by a slight change of speed, and little by whole multiples.
double conversionCost(CRate from, CRate to) {
  // The logarithm makes doubling and halving cost the same. From 29.97 to 59.94 is one octave and
  // costs 0.3, while 24 to 30 is 0.32 of an octave and costs 1.32.
  const double octaves = std::abs(std::log2(to.toDouble() / from.toDouble()));
  // The tiny difference is returned rather than zero, so that an exact match still beats 23.976
  // against 24.
  if (octaves < 0.01) return octaves;
  return std::abs(octaves - std::round(octaves)) < 0.01 ? 0.3 * octaves : 1 + octaves;
}

// Lines count for more than columns, and the picture's shape for more than either.
double scalingCost(const Video::Picture& from, FrameSize to, double pixelAspectRatio) {
  // The factor 1.0 keeps the division from being done in integers. Both sizes must be valid, or
  // the logarithms are not finite.
  const double lines = std::log2(1.0 * to.height / from.size.height);
  const double columns = std::log2(1.0 * to.width / from.size.width);
  // Stretch compares the shapes as displayed. From 1920x1080 in square pixels to 1440x1080 with
  // pixels of 4:3, the two terms cancel, and only the lost columns cost 0.04.
  const double stretch = columns - lines + std::log2(pixelAspectRatio / from.pixelAspectRatio);
  return std::abs(lines) + 0.1 * std::abs(columns) + 2 * std::abs(stretch);
}

// The height stays and the width takes up the pixel's shape: 1440x1080 at 1.333 becomes 1920x1080.
FrameSize inSquarePixels(const Video::Picture& picture) {
  return {saturate<int32_t>(std::round(picture.size.width * picture.pixelAspectRatio)),
          picture.size.height};
}

}  // namespace

double Video::ComputePixelAspectRatio(int32_t width, int32_t height, bool isAnamorphic) {
  static constexpr FrameSize kStandard[] = {{720, 480}, {720, 486}, {720, 576}, {704, 480},
                                            {704, 576}, {352, 240}, {352, 288}};
  static constexpr FrameSize kThinHD[] = {{960, 720}, {1280, 1080}, {1440, 1080}};
  const FrameSize size{width, height};
  // The thin HD sizes count only when anamorphic. A size in neither list has square pixels,
  // whatever the flag says.
  if (!std::ranges::count(kStandard, size) &&
      !(isAnamorphic && std::ranges::count(kThinHD, size))) {
    return 1;
  }
  // For 720x480 this gives 1.185 when anamorphic and 0.889 when not.
  return isAnamorphic ? 16.0 * height / (9.0 * width) : 4.0 * height / (3.0 * width);
}

void Video::setSize(FrameSize size) {
  sizeMode_ = SizeMode::Explicit;
  size_ = size;
  percent_ = 0;
}

void Video::setUpToSize(FrameSize size) {
  setSize(size);
  // This must follow setSize, which sets the mode to Explicit.
  sizeMode_ = SizeMode::UpTo;
}

void Video::setPercentOfSource(double percent) {
  // Zero only ends the percent mode. In another mode it must not wipe out the size that was set.
  if (percent == 0 && sizeMode_ != SizeMode::Percent) return;
  // This clears the size and the old percentage, and leaves the mode at Explicit, which is where a
  // percentage of zero ends.
  setSize({});
  if (percent == 0) return;
  sizeMode_ = SizeMode::Percent;
  percent_ = percent;
}

std::optional<double> Video::percentOfSource() const {
  return sizeMode_ == SizeMode::Percent ? std::optional(percent_) : std::nullopt;
}

FrameSize Video::sourceSize() const {
  return source_ ? FrameSize{source_->width, source_->height} : FrameSize();
}

FrameSize Video::squarePixelSize() const {
  return inSquarePixels(picture());
}

FrameSize Video::potentialSquarePixelSize() const {
  const FrameSize size = squarePixelSize();
  return size.isValid() ? size : maxSize();
}

bool Video::acceptsSize(FrameSize size) const {
  const VideoCodec& codec = videoCodec();
  // A codec with a list of formats takes its sizes from there alone, and neither the limits nor
  // the rule of even lengths is consulted.
  if (!codec.formats.empty()) return std::ranges::count(codec.formats, size, &VideoFormat::size);
  return codec.fits(size) &&
         (codec.has(VideoCodec::kOddSizes) || (size.width % 2 == 0 && size.height % 2 == 0));
}

double Video::pixelAspectRatio() const {
  return source_ ? picture().pixelAspectRatio : storedPixelAspectRatio;
}

bool Video::supportsArbitraryPixelAspectRatio() const {
  const VideoCodec& codec = videoCodec();
  return supportsNonSquarePixels && codec.has(VideoCodec::kNonSquarePixels) &&
         codec.formats.empty();
}

bool Video::acceptsPixelAspectRatio(double ratio) const {
  // Zero stands for no choice, and wantedPicture then works out a ratio.
  if (ratio == 0) return true;
  if (!isPositive(ratio)) return false;
  const VideoFormat* format = picture().format;
  if (!format) return ratio == 1 || supportsArbitraryPixelAspectRatio();
  const auto isNear = [&](bool isAnamorphic) {
    const FrameSize size = format->size;
    // Wide enough for the ratios that leave out the line's blanking.
    return std::abs(ratio / ComputePixelAspectRatio(size.width, size.height, isAnamorphic) - 1) <
           0.03;
  };
  // From 720 lines up only the anamorphic ratio counts, as in pixelAspectRatioOf, so a 1440x1080
  // format takes 1.333 but not 1. A 720x480 format takes both shapes, and 10/11 passes as 2.3
  // percent off 0.889.
  return isNear(true) || (format->size.height < kLeastHDHeight && isNear(false));
}

bool Video::isWideScreen() const {
  // This also catches a missing source, whose size is empty, so source_ can be dereferenced below.
  if (!sourceSize().isValid()) return false;
  const bool hasShape = isCroppingAutomatic && automaticCroppingRatio > 0;
  const double aspect = hasShape ? automaticCroppingRatio
                                 : source_->width * source_->pixelAspectRatio / source_->height;
  // The border lies at about 1.56, halfway between the two shapes.
  return aspect > std::midpoint(kFullScreen, kWideScreen);
}

CRate Video::frameRate() const {
  const CRate rate = picture().rate;
  return rate.isValid() ? rate : rate_;
}

void Video::setFrameRate(CRate rate) {
  rate_ = rate;
  isRateAutomatic_ = false;
}

bool Video::acceptsFrameRate(CRate rate) const {
  const VideoCodec& codec = videoCodec();
  if (!codec.formats.empty()) {
    return std::ranges::count(codec.formats, exactRate(rate), &VideoFormat::rate);
  }
  if (!codec.rates.empty()) return std::ranges::count(codec.rates, exactRate(rate));
  return rate.isValid() && rate.toDouble() <= codec.maxRate;
}

FieldOrder Video::fieldOrder() const {
  return isFieldOrderAutomatic && source_ ? picture().fieldOrder : fieldOrder_;
}

void Video::setFieldOrder(FieldOrder order) {
  fieldOrder_ = order;
  isFieldOrderAutomatic = false;
}

bool Video::isFieldOrderFixed() const {
  const int choices = allowsFieldOrder(FieldOrder::Progressive) +
                      allowsFieldOrder(FieldOrder::TopFirst) +
                      allowsFieldOrder(FieldOrder::BottomFirst);
  return passesThrough || choices == 1;
}

bool Video::allowsFieldOrder(FieldOrder order) const {
  // The source's own order stands in for Source before the codec is asked. Without a source
  // nothing speaks against it yet.
  if (order == FieldOrder::Source) {
    if (!source_) return true;
    order = source_->fieldOrder;
  }
  const VideoFormats& formats = videoCodec().formats;
  if (formats.empty()) return order == FieldOrder::Progressive || allowsInterlacing();
  return std::ranges::any_of(formats, [&](const VideoFormat& format) {
    // Only formats that agree with the explicit size and rate count, so the answer can change with
    // either of them.
    return format.fieldOrder == order && (!isExplicitSize() || format.size == size_) &&
           (isRateAutomatic() || format.rate == exactRate(rate_));
  });
}

void Video::conformToFormats() {
  if (videoCodec().formats.empty()) return;
  // The size goes first, because allowsFieldOrder compares each format with an explicit size. One
  // that is not in the list would rule out every field order.
  if (isExplicitSize() && !acceptsSize(size_)) setPercentOfSource(kBestFit);
  // nearestFormat puts the explicit size before the rate, so a rate that is listed only for other
  // sizes is dropped here.
  if (!isRateAutomatic() && nearestFormat(wantedPicture()).rate != exactRate(rate_)) {
    setFrameRate({});
  }
  if (!isFieldOrderAutomatic && !allowsFieldOrder(fieldOrder_)) {
    fieldOrder_ = FieldOrder::Source;
    isFieldOrderAutomatic = true;
  }
  // This comes last, since the ratio is judged against the format that the size, rate and field
  // order lead to.
  if (!acceptsPixelAspectRatio(storedPixelAspectRatio)) storedPixelAspectRatio = 0;
}

Edges Video::outputCropping() const {
  if (!isCroppingAutomatic) {
    return {std::max(cropping.top, 0), std::max(cropping.left, 0), std::max(cropping.bottom, 0),
            std::max(cropping.right, 0)};
  }
  if (!source_) return {};
  double aspect = automaticCroppingRatio;
  if (aspect == kCropToOutput && size_.isValid()) {
    // No source shape is passed here, because sourceShape calls this method and asking for it
    // would recurse without end.
    const double pixel = isPositive(storedPixelAspectRatio) ? storedPixelAspectRatio
                         : isExplicitSize() ? automaticPixelAspectRatio(std::nullopt)
                                            : 1;
    aspect = size_.width * pixel / size_.height;
  }
  // Cropping is measured on the source before it is turned, so the shape is inverted for a picture
  // on its side. A 1920x1080 source turned by 90 degrees for 16:9 keeps about 608 columns, and
  // loses 656 on each side.
  return centered(sourceSize(), source_->pixelAspectRatio,
                  isOnItsSide(rotation) && aspect > 0 ? 1 / aspect : aspect);
}

Edges Video::padding() const {
  if (autoPadding_ == AutoPadding::None) return padding_;
  const auto source = sourceShape();
  const std::pair<AutoPadding, double> aspects[] = {
      {AutoPadding::SourceAspect, source ? source->aspect() : 0},
      {AutoPadding::SixteenByNine, kWideScreen},
      {AutoPadding::FourByThree, kFullScreen},
      {AutoPadding::Flat, 1.85},
      {AutoPadding::Scope, 2.39},
  };
  const Picture output = picture();
  for (const auto& [type, aspect] : aspects) {
    // The edges are measured on the final output, after a format has been chosen, and in its pixel
    // shape.
    if (type == autoPadding_) return centered(output.size, output.pixelAspectRatio, aspect);
  }
  return {};
}

std::optional<Video::Shape> Video::sourceShape() const {
  if (!sourceSize().isValid()) return std::nullopt;
  const Edges cut = outputCropping();
  const auto width = static_cast<double>(source_->width - cut.horizontal());
  const auto height = static_cast<double>(source_->height - cut.vertical());
  // Manual cropping can take more than the whole source. The differences are then zero or
  // negative, and there is no shape.
  if (width < 1 || height < 1) return std::nullopt;
  const double pixel = isPositive(source_->pixelAspectRatio) ? source_->pixelAspectRatio : 1;
  // A turn swaps the lengths and inverts the pixel: 1440x1080 at 1.333 becomes 1080x1440 at 0.75.
  return isOnItsSide(rotation) ? Shape{height, width, 1 / pixel} : Shape{width, height, pixel};
}

double Video::automaticPixelAspectRatio(const std::optional<Shape>& source) const {
  if (!supportsNonSquarePixels || !videoCodec().has(VideoCodec::kNonSquarePixels)) return 1;
  // The source's pixels are kept unless an explicit size differs from what cropping leaves of it.
  // Otherwise the ratio follows from the output's size.
  if (source &&
      (!isExplicitSize() || (size_.width == source->width && size_.height == source->height))) {
    return source->pixelAspectRatio;
  }
  return ComputePixelAspectRatio(width(), height(), isWideScreen());
}

FrameSize Video::automaticSize(const Shape& source, double pixelAspectRatio) const {
  // The width is converted to output pixels and the height left alone, so a single scale then
  // keeps the displayed shape.
  const double width = source.width * source.pixelAspectRatio / pixelAspectRatio;
  const VideoCodec& codec = videoCodec();
  FrameSize bound = codec.maxSize;
  // The codec's limit is turned for an upright picture, so 1920x1080 allows 1080x1920. The size
  // set by setUpToSize is applied afterwards and is not turned.
  if (source.height > width) std::swap(bound.width, bound.height);
  if (isUpToSize()) {
    bound = {std::min(bound.width, size_.width), std::min(bound.height, size_.height)};
  }

  // The smallest factor wins. At 100 percent, 4096x2160 under a limit of 1920x1080 gets 0.46875,
  // and 1920x1012.5 is rounded to 1920x1012. An upper size never enlarges the source.
  const double scale = std::min(
      {isUpToSize() ? 1 : percent_ / 100, bound.width / width, bound.height / source.height});
  if (!isPositive(scale)) return {};
  const int32_t step = codec.has(VideoCodec::kOddSizes) ? 1 : 2;
  return {toMultiple(width * scale, step, bound.width),
          toMultiple(source.height * scale, step, bound.height)};
}

CRate Video::automaticRate() const {
  if (!source_ || !source_->frameRate.isValid()) return {};
  CRate rate = exactRate(source_->frameRate);
  if (isInverseTelecine() && rate == CTimeCode::k_rate_NTSC) rate = CTimeCode::k_rate_24p;
  const VideoCodec& codec = videoCodec();
  if (!codec.rates.empty()) {
    return std::ranges::min(codec.rates, {}, [&](CRate to) { return conversionCost(rate, to); });
  }
  // Keeping every nth frame leaves motion even.
  const double every = std::ceil(rate.toDouble() / codec.maxRate);
  // A source of 60000/1001 with a limit of 30 gives 2 for every, and so 60000/2002. A rate within
  // the limit is divided by 1.
  return {rate.numerator(), saturate<int32_t>(rate.denominator() * every)};
}

FieldOrder Video::wantedFieldOrder() const {
  if (!isFieldOrderAutomatic && fieldOrder_ != FieldOrder::Source) return fieldOrder_;
  if (!source_ || isInverseTelecine()) return FieldOrder::Progressive;
  // An explicit Source keeps the fields even where the codec cannot, which allows validatePicture
  // to report it. The automatic choice turns progressive instead, also for a picture on its side,
  // whose field lines would become columns.
  const bool keepsFields =
      !isFieldOrderAutomatic || (allowsInterlacing() && !isOnItsSide(rotation));
  return keepsFields ? source_->fieldOrder : FieldOrder::Progressive;
}

Video::Picture Video::wantedPicture() const {
  const auto source = sourceShape();
  Picture wanted{size_,
                 isPositive(storedPixelAspectRatio) ? storedPixelAspectRatio
                                                    : automaticPixelAspectRatio(source),
                 isRateAutomatic() ? automaticRate() : rate_, wantedFieldOrder()};
  // The pixel ratio has to be settled first, since automaticSize divides the width by it.
  if (source && !isExplicitSize()) wanted.size = automaticSize(*source, wanted.pixelAspectRatio);
  return wanted;
}

double Video::pixelAspectRatioOf(const VideoFormat& format) const {
  const auto [width, height] = format.size;
  return ComputePixelAspectRatio(width, height, height >= kLeastHDHeight || isWideScreen());
}

// Explicit choices count first, and then how little the source has to change.
const VideoFormat& Video::nearestFormat(const Picture& wanted) const {
  // The list must not be empty, as the result of the search is dereferenced, and both callers
  // check this. Tuples compare from the left with false before true, so cost only decides between
  // formats that respect the explicit choices equally well.
  return *std::ranges::min_element(videoCodec().formats, {}, [&](const VideoFormat& format) {
    const bool changesFields = format.fieldOrder != wanted.fieldOrder;
    double cost = source_ && changesFields ? 0.05 : 0;
    // An unknown size or rate adds nothing, which also keeps zeros out of the logarithms.
    if (wanted.size.isValid()) cost += scalingCost(wanted, format.size, pixelAspectRatioOf(format));
    if (wanted.rate.isValid()) cost += conversionCost(wanted.rate, format.rate);
    return std::tuple(
        isExplicitSize() && format.size != size_,
        !isRateAutomatic() && format.rate != exactRate(rate_),
        !isFieldOrderAutomatic && changesFields,
        isUpToSize() && (format.size.width > size_.width || format.size.height > size_.height),
        cost);
  });
}

Video::Picture Video::picture() const {
  if (passesThrough && source_) {
    return {sourceSize(), source_->pixelAspectRatio, source_->frameRate, source_->fieldOrder};
  }
  Picture output = wantedPicture();
  if (videoCodec().formats.empty()) return output;

  const VideoFormat& format = nearestFormat(output);
  // The pointer leads into the codec's own list and does not own the format.
  output.format = &format;
  // Only automatic values are replaced by the format's. Explicit ones stay even if the format
  // differs, and validatePicture compares the two.
  if (!isExplicitSize() && output.size.isValid()) output.size = format.size;
  if (isRateAutomatic() && source_) output.rate = format.rate;
  if (isFieldOrderAutomatic) output.fieldOrder = format.fieldOrder;
  if (!isPositive(storedPixelAspectRatio)) output.pixelAspectRatio = pixelAspectRatioOf(format);
  return output;
}

Video::Picture Video::likelyPicture() const {
  Picture likely = picture();
  // Without a format, 1920x1080 at the NTSC rate fills in whatever is still unknown, such as
  // before a source is set.
  const VideoFormat usual =
      likely.format ? *likely.format : VideoFormat{{1920, 1080}, CTimeCode::k_rate_NTSC};
  if (!likely.size.isValid()) likely.size = usual.size;
  if (!likely.rate.isValid()) likely.rate = usual.rate;
  return likely;
}

}  // namespace tramo
