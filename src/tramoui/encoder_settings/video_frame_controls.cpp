// How a video stream is resized, deinterlaced and converted in rate.

#include <span>

#include <tramoui/encoder_settings/video_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>

namespace tramoui {

using namespace platform;

namespace {

using Stream = KRVideoMediaEncoderSettings;
using Video = tramo::CVideoMediaEncoderSettings;

// An enumeration that the host and the engine may number differently.
struct Numbering {
  struct Pair {
    int32_t host;
    int32_t engine;
  };

  // Both directions search the same rows and merely swap the columns, so one table cannot give two
  // conflicting mappings.
  int32_t toHost(int32_t value, const Caller& caller) const {
    return translate(value, &Pair::engine, &Pair::host, caller);
  }
  int32_t toEngine(int32_t value, const Caller& caller) const {
    return translate(value, &Pair::host, &Pair::engine, caller);
  }

  // Takes the first row whose "from" column matches. A number without a row is logged and replaced
  // by the fallback, which is returned as it stands and not translated. It must therefore mean the
  // same in both columns, as 1 and 100 do in the tables below.
  int32_t translate(int32_t value, int32_t Pair::*from, int32_t Pair::*to,
                    const Caller& caller) const {
    for (const Pair& pair : pairs) {
      if (pair.*from == value) return pair.*to;
    }
    // The arguments must keep the order of the placeholders in each complaint: class, operation,
    // number.
    logFormat(complaint, caller.objectClass.name(), caller.operation, value);
    return fallback;
  }

  // A view that does not own its rows, so the table must outlive it. The tables below are
  // constants at namespace scope.
  std::span<const Pair> pairs;
  int32_t fallback;
  const char* complaint;
};

// Row {2, 3} is where the numbers part: host 2 is stored as engine 3 and read back as 2. Engine 2
// has no row, so it is logged and read as 1. The deinterlacing table has the same split.
constexpr Numbering::Pair kResizingPairs[] = {{0, 0},   {1, 1},   {2, 3},   {10, 10},
                                              {11, 11}, {12, 12}, {13, 13}, {14, 14}};
constexpr Numbering::Pair kDeinterlacingPairs[] = {{0, 0}, {1, 1}, {2, 3}, {100, 100}, {101, 101}};
constexpr Numbering::Pair kRateConversionPairs[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
constexpr Numbering::Pair kFieldPairs[] = {{1, 1}, {2, 2}, {3, 3}, {100, 100}};

constexpr Numbering kResizing{kResizingPairs, 1, "-[%@ %@]: Unknown resizing quality (%d)."};
constexpr Numbering kDeinterlacing{kDeinterlacingPairs, 1,
                                   "-[%@ %@]: Unknown deinterlacing quality (%d)."};
constexpr Numbering kRateConversion{kRateConversionPairs, 1,
                                    "-[%@ %@]: Unknown rate conversion quality (%d)."};
// Falls back to 100, not 1 like the three quality tables. There is no row for 0, which
// fieldDominance() handles by itself.
constexpr Numbering kFields{kFieldPairs, 100, "-[%@ %@]: Unknown field dominance (%d)."};

constexpr int32_t kDitheringOff = 0;
constexpr int32_t kDitheringOn = 2;

// Two neighbouring numbers count as inverse telecine. Callers pass the host's number, not the
// engine's.
bool isInverseTelecine(int32_t quality) {
  return quality == Video::kInverseTelecine || quality == Video::kInverseTelecine + 1;
}

}  // namespace

bool Stream::supportsFrameControls() const {
  return stored(&Video::supportsFrameControls, false);
}

int32_t Stream::resizingQuality() const {
  // The two defaults, 0 and 1, pass through the table as well. Both have rows, so they cause no
  // complaint.
  return kResizing.toHost(
      readOr(0, 1, [](const Video& video) { return video.frameControls.resizing; }), this);
}

void Stream::setResizingQuality(int32_t quality) {
  // Translated before the edit. An unknown quality is not refused: it is logged and 1 is stored.
  const int32_t value = kResizing.toEngine(quality, this);
  edit("resizingQuality", [&](Video& video) { video.frameControls.resizing = value; });
}

int32_t Stream::deinterlacingQuality() const {
  return kDeinterlacing.toHost(
      readOr(0, 1, [](const Video& video) { return video.frameControls.deinterlacing; }), this);
}

void Stream::setDeinterlacingQuality(int32_t quality) {
  const int32_t value = kDeinterlacing.toEngine(quality, this);
  edit("deinterlacingQuality", [&](Video& video) {
    Video::FrameControls& controls = video.frameControls;
    // Tests the host's number, as isDeinterlacingInverseTelecine() does, not the translated value.
    if (isInverseTelecine(quality)) {
      // Replaces the whole set: cadence tracking goes on, dithering is carried over, and every
      // control not named here, resizing and rate conversion included, returns to its default.
      controls = {.cadenceTracking = 1, .dithering = controls.dithering};
    }
    // Must follow the reset above, which would otherwise wipe it.
    controls.deinterlacing = value;
  });
}

bool Stream::isDeinterlacingInverseTelecine() const {
  return isInverseTelecine(deinterlacingQuality());
}

int32_t Stream::rateConversionQuality() const {
  return kRateConversion.toHost(
      readOr(0, 1, [](const Video& video) { return video.frameControls.rateConversion; }), this);
}

void Stream::setRateConversionQuality(int32_t quality) {
  const int32_t value = kRateConversion.toEngine(quality, this);
  edit("rateConversionQuality", [&](Video& video) { video.frameControls.rateConversion = value; });
}

void Stream::setTemporalConversionQuality(int32_t quality) {
  const auto change = changing("temporalConversionQuality");
  setDeinterlacingQuality(quality);
  // Skipped for inverse telecine, because the call above has just reset rate conversion to its
  // default and this would overwrite it.
  if (!isInverseTelecine(quality)) setRateConversionQuality(quality);
}

FieldOrder Stream::fieldDominance() const {
  const auto order = readOr(std::nullopt, FieldOrder::Source,
                            [](const Video& video) { return video.fieldOrder(); });
  // No field order gives 0 directly. Sending 0 through the table would log a complaint and return
  // 100.
  return static_cast<FieldOrder>(order ? kFields.toHost(underlying(*order), this) : 0);
}

void Stream::setFieldDominance(FieldOrder order) {
  // An order without a row, 0 among them, is logged and stored as 100.
  const auto value = static_cast<FieldOrder>(kFields.toEngine(underlying(order), this));
  store("fieldDominance", &Video::setFieldOrder, value);
}

bool Stream::fieldDominanceAutomatic() const {
  return readOr(false, true, [](const Video& video) { return video.isFieldOrderAutomatic; });
}

void Stream::setFieldDominanceAutomatic(bool isAutomatic) {
  store("fieldDominanceAutomatic", &Video::isFieldOrderAutomatic, isAutomatic);
}

bool Stream::fieldDominanceMutable() const {
  return readOr(false, true, [](const Video& video) { return !video.isFieldOrderFixed(); });
}

bool Stream::fieldDominanceMenuItemProgressiveEnabled() const {
  return readOr(false, true,
                [](const Video& video) { return video.allowsFieldOrder(FieldOrder::Progressive); });
}

bool Stream::fieldDominanceMenuItemTopFieldEnabled() const {
  return readOr(false, true,
                [](const Video& video) { return video.allowsFieldOrder(FieldOrder::TopFirst); });
}

bool Stream::fieldDominanceMenuItemBottomFieldEnabled() const {
  return readOr(false, true,
                [](const Video& video) { return video.allowsFieldOrder(FieldOrder::BottomFirst); });
}

bool Stream::ditheringSetting() const {
  const int32_t value =
      read(kDitheringOff, [](const Video& video) { return video.frameControls.dithering; });
  // Dithering is stored as 0 or 2. Anything else, such as 1, is logged and then read as off.
  if (value != kDitheringOff && value != kDitheringOn) {
    logFormat("Invalid property value: %d -[%@ %@]", value, className(), __func__);
  }
  return value == kDitheringOn;
}

void Stream::setDitheringSetting(bool dithers) {
  // Declared before the early return, so it also covers a call that ends without an edit. The edit
  // below is therefore given no property name.
  const auto change = changing("ditheringSetting");
  if (!videoMediaEncoderSettingsRef()) return;
  edit([&](Video& video) {
    video.frameControls.dithering = dithers ? kDitheringOn : kDitheringOff;
  });
}

bool Stream::adaptiveDetails() const {
  return read(false, [](const Video& video) { return video.frameControls.adaptiveDetails; });
}

void Stream::setAdaptiveDetails(bool isAdaptive) {
  edit("adaptiveDetails", [&](Video& video) { video.frameControls.adaptiveDetails = isAdaptive; });
}

int32_t Stream::antialiasingLevel() const {
  return read(0, [](const Video& video) { return video.frameControls.antialiasingLevel; });
}

void Stream::setAntialiasingLevel(int32_t level) {
  // Setting the same level again ends here, with no edit made. setDetailLevel does the same.
  if (level == antialiasingLevel()) return;
  edit("antialiasingLevel", [&](Video& video) { video.frameControls.antialiasingLevel = level; });
}

bool Stream::validateAntialiasingLevel(Value& level, Error*) const {
  return keepIfCleared(level, antialiasingLevel());
}

int32_t Stream::detailLevel() const {
  return read(0, [](const Video& video) { return video.frameControls.detailLevel; });
}

void Stream::setDetailLevel(int32_t level) {
  if (level == detailLevel()) return;
  edit("detailLevel", [&](Video& video) { video.frameControls.detailLevel = level; });
}

bool Stream::validateDetailLevel(Value& level, Error*) const {
  return keepIfCleared(level, detailLevel());
}

bool Stream::multiPassPossible() const {
  return stored(&Video::isMultiPassPossible, false);
}

bool Stream::multiPass() const {
  return stored(&Video::multiPass, false);
}

void Stream::setMultiPass(bool isOn) {
  // Goes through the engine's setter, not straight into the member that multiPass() reads.
  store("multiPass", &Video::setMultiPass, isOn);
}

}  // namespace tramoui
