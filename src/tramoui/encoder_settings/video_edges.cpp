// A video stream's cropping and padding.

#include <tramoui/encoder_settings/rect.h>
#include <tramoui/encoder_settings/video_dimensions.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>
#include <tramoui/shared/errors.h>

namespace tramoui {

using namespace platform;

namespace {

using Stream = KRVideoMediaEncoderSettings;
using Video = tramo::CVideoMediaEncoderSettings;
using Rect = std::shared_ptr<KRRect>;
using tramo::Edges;

// Reported in place of a ratio while automatic cropping is off. Being negative, it cannot be
// mistaken for a ratio of 0 or more.
constexpr double kNoAutomaticCropping = -1;

Rect rectOf(const Edges& edges) {
  return KRRect::initWithTop(edges.top, edges.left, edges.bottom, edges.right);
}

// A null rectangle counts as default edges, which lets the single-edge getters work without a null
// check and lets a setter given null reset all four edges. Values beyond int32_t are clamped to
// its limits.
Edges edgesOf(const Rect& rect) {
  if (!rect) return {};
  return {saturate<int32_t>(rect->top()), saturate<int32_t>(rect->left()),
          saturate<int32_t>(rect->bottom()), saturate<int32_t>(rect->right())};
}

// Changes one edge in a copy and builds a new rectangle from it, so the rectangle passed in stays
// as it was. The member pointer picks the edge, which lets all eight edge setters share this.
Rect withEdge(const Rect& rect, int32_t Edges::*edge, int64_t pixels) {
  Edges edges = edgesOf(rect);
  edges.*edge = saturate<int32_t>(pixels);
  return rectOf(edges);
}

// What a pair of opposite edges is measured against, and what is said when they meet.
struct Limit {
  // Picks width() or height() of the frame, so that one check serves both axes.
  int32_t (KRVideoDimensions::*extent)() const;
  ErrorCode code;
  const char* messageKey;
  const char* suggestionKey;
};

// Left and right are paired against the width, top and bottom against the height. Cropping and
// padding differ in their messages here. The frame they are measured against is chosen by the
// validators.
constexpr Limit kCroppedWidth{&KRVideoDimensions::width, ErrorCode::HorizontalCroppingTooLarge,
                              "CroppingTooLargeMsg", "HorizontalCroppingTooLargeInfo"};
constexpr Limit kCroppedHeight{&KRVideoDimensions::height, ErrorCode::VerticalCroppingTooLarge,
                               "CroppingTooLargeMsg", "VerticalCroppingTooLargeInfo"};
constexpr Limit kPaddedWidth{&KRVideoDimensions::width, ErrorCode::HorizontalPaddingTooLarge,
                             "PaddingTooLargeMsg", "HorizontalPaddingTooLargeInfo"};
constexpr Limit kPaddedHeight{&KRVideoDimensions::height, ErrorCode::VerticalPaddingTooLarge,
                              "PaddingTooLargeMsg", "VerticalPaddingTooLargeInfo"};

// Checks one edge together with the present value of the edge across from it, and may rewrite the
// value in place. The sum must stay below the extent, so at least one pixel is left: in a frame
// 1920 wide with 900 taken on the right, 1019 on the left passes (1919) and 1020 fails (1920).
bool validateEdge(Value& pixels, int64_t opposite, const Stream::Dimensions& frame,
                  const Limit& limit, Error* error) {
  // An emptied field means no cropping or padding on that edge, so it becomes 0 and passes without
  // a look at the frame.
  if (pixels.isNull()) {
    pixels = 0;
    return true;
  }
  // Must come before as<int32_t>() below, which relies on the type.
  if (!pixels.holds<int32_t>()) return false;
  // With no known frame there is nothing to measure against, and any number passes. The opposite
  // edge is an int64_t, so the sum is made in 64 bits and cannot overflow an int32_t.
  if (!frame || pixels.as<int32_t>() + opposite < ((*frame).*limit.extent)()) return true;
  return fail(error, valueError(limit.code, localizedString(limit.messageKey),
                                localizedString(limit.suggestionKey)));
}

}  // namespace

Rect Stream::cropping() const {
  return read({}, [](const Video& video) { return rectOf(video.cropping); });
}

// Replaces all four edges at once; null puts them back to their defaults.
void Stream::setCropping(const Rect& edges) {
  store("cropping", &Video::cropping, edgesOf(edges));
}

int64_t Stream::croppingTop() const {
  return edgesOf(cropping()).top;
}

void Stream::setCroppingTop(int64_t pixels) {
  // Held in a named variable so that it lives until setCropping has returned. The nested call
  // reports "cropping", and this one covers the single edge. The other edge setters follow the
  // same pattern.
  const auto change = changing("croppingTop");
  // Starts from the current rectangle, so the other three edges are written back unchanged.
  setCropping(withEdge(cropping(), &Edges::top, pixels));
}

bool Stream::validateCroppingTop(Value& pixels, Error* error) const {
  // The edge passed along must be the opposite one, and the limit must match its axis: top with
  // bottom and height. Cropping is measured against the source frame.
  return validateEdge(pixels, croppingBottom(), sourceVideoDimensions(), kCroppedHeight, error);
}

int64_t Stream::croppingLeft() const {
  return edgesOf(cropping()).left;
}

void Stream::setCroppingLeft(int64_t pixels) {
  const auto change = changing("croppingLeft");
  setCropping(withEdge(cropping(), &Edges::left, pixels));
}

bool Stream::validateCroppingLeft(Value& pixels, Error* error) const {
  return validateEdge(pixels, croppingRight(), sourceVideoDimensions(), kCroppedWidth, error);
}

int64_t Stream::croppingBottom() const {
  return edgesOf(cropping()).bottom;
}

void Stream::setCroppingBottom(int64_t pixels) {
  const auto change = changing("croppingBottom");
  setCropping(withEdge(cropping(), &Edges::bottom, pixels));
}

bool Stream::validateCroppingBottom(Value& pixels, Error* error) const {
  return validateEdge(pixels, croppingTop(), sourceVideoDimensions(), kCroppedHeight, error);
}

int64_t Stream::croppingRight() const {
  return edgesOf(cropping()).right;
}

void Stream::setCroppingRight(int64_t pixels) {
  const auto change = changing("croppingRight");
  setCropping(withEdge(cropping(), &Edges::right, pixels));
}

bool Stream::validateCroppingRight(Value& pixels, Error* error) const {
  return validateEdge(pixels, croppingLeft(), sourceVideoDimensions(), kCroppedWidth, error);
}

bool Stream::automaticCropping() const {
  return stored(&Video::isCroppingAutomatic, false);
}

// Answers with the marker while automatic cropping is off, even if a ratio from an earlier setting
// is still stored.
double Stream::automaticCroppingAspectRatio() const {
  return read(0.0, [](const Video& video) {
    return video.isCroppingAutomatic ? video.automaticCroppingRatio : kNoAutomaticCropping;
  });
}

void Stream::setAutomaticCroppingAspectRatio(double ratio) {
  edit("automaticCroppingAspectRatio", [&](Video& video) {
    // Any ratio from 0 up turns automatic cropping on, as does the special kCropToOutput. Other
    // values turn it off.
    video.isCroppingAutomatic = ratio >= 0 || ratio == Video::kCropToOutput;
    // Turning it off leaves the manual edges and the last ratio untouched.
    if (!video.isCroppingAutomatic) return;
    // Edges set by hand are dropped when automatic cropping takes over.
    video.cropping = {};
    video.automaticCroppingRatio = ratio;
  });
}

bool Stream::validateAutomaticCroppingAspectRatio(Value& ratio, Error*) const {
  return keepIfCleared(ratio, automaticCroppingAspectRatio());
}

// Turns on cropping to the output for portrait and square frames, unless cropping of either kind
// is already set. An encoded size of 1080x1920 or 1080x1080 qualifies, 1920x1080 does not.
void Stream::enableAutocropIfAppropriate() {
  const bool isAppropriate = read(false, [](const Video& video) {
    const tramo::FrameSize size = video.encodedSize();
    return !video.isCroppingAutomatic && video.cropping == Edges() && size.isValid() &&
           size.height >= size.width;
  });
  // Done after the read has finished, so the edit is not nested inside it.
  if (isAppropriate) setAutomaticCroppingAspectRatio(Video::kCropToOutput);
}

Rect Stream::padding() const {
  return read({}, [](const Video& video) { return rectOf(video.padding()); });
}

void Stream::setPadding(const Rect& edges) {
  // Goes through the engine's setter rather than a field, unlike cropping. Null gives default
  // edges here as well.
  edit("padding", [&](Video& video) { video.setPadding(edgesOf(edges)); });
}

int64_t Stream::paddingTop() const {
  return edgesOf(padding()).top;
}

void Stream::setPaddingTop(int64_t pixels) {
  const auto change = changing("paddingTop");
  setPadding(withEdge(padding(), &Edges::top, pixels));
}

bool Stream::validatePaddingTop(Value& pixels, Error* error) const {
  // Padding is measured against the stream's own frame, not the source. With 720 lines and 100
  // padded at the bottom, 619 at the top passes and 620 fails. While videoDimensions() is null,
  // any int32_t passes.
  return validateEdge(pixels, paddingBottom(), videoDimensions(), kPaddedHeight, error);
}

int64_t Stream::paddingLeft() const {
  return edgesOf(padding()).left;
}

void Stream::setPaddingLeft(int64_t pixels) {
  const auto change = changing("paddingLeft");
  setPadding(withEdge(padding(), &Edges::left, pixels));
}

bool Stream::validatePaddingLeft(Value& pixels, Error* error) const {
  return validateEdge(pixels, paddingRight(), videoDimensions(), kPaddedWidth, error);
}

int64_t Stream::paddingBottom() const {
  return edgesOf(padding()).bottom;
}

void Stream::setPaddingBottom(int64_t pixels) {
  const auto change = changing("paddingBottom");
  setPadding(withEdge(padding(), &Edges::bottom, pixels));
}

bool Stream::validatePaddingBottom(Value& pixels, Error* error) const {
  return validateEdge(pixels, paddingTop(), videoDimensions(), kPaddedHeight, error);
}

int64_t Stream::paddingRight() const {
  return edgesOf(padding()).right;
}

void Stream::setPaddingRight(int64_t pixels) {
  const auto change = changing("paddingRight");
  setPadding(withEdge(padding(), &Edges::right, pixels));
}

bool Stream::validatePaddingRight(Value& pixels, Error* error) const {
  return validateEdge(pixels, paddingLeft(), videoDimensions(), kPaddedWidth, error);
}

bool Stream::supportsPadding() const {
  return readOr(false, true, [](const Video& video) { return video.supportsPadding(); });
}

AutoPadding Stream::autoPaddingType() const {
  return stored(&Video::autoPaddingType);
}

void Stream::setAutoPaddingType(AutoPadding type) {
  store("autoPaddingType", &Video::setAutoPaddingType, type);
}

}  // namespace tramoui
