/*
 * Keeps one table of movie codecs and answers questions about it: by four-character code and
 * profile, or by family name. Small builder functions fill in what the rows of a kind share, and
 * the table is built on first use and then stays constant, so pointers to its rows remain valid.
 * Both kinds of lookup settle for the first matching row, which makes the order of the rows part
 * of the behaviour. The family queries go through the default codec of a family and filter,
 * deduplicate or sort copies of its formats. The free-standing queries at the end reduce a code to
 * a name, a bit depth or a size check.
 */
#include <algorithm>

#include <tramoui/engine/tramo/encoders/codec_families.h>
#include <tramoui/engine/tramo/encoders/frame_rates.h>

namespace tramo {
namespace {

using namespace rates;
using enum FieldOrder;
using enum VideoCodec::Feature;
using Gamut = VideoCodec::Gamut;
using ustrel::fourCharCode;

// Shared by the ProRes, uncompressed and tape rows.
constexpr uint32_t kTelevision = kInterlacing | kNonSquarePixels;
// The base for H.264 and HEVC, to which each profile adds its own features.
constexpr uint32_t kLongGOP = kNonSquarePixels | kBitRate | kKeyFrames | kMultiPass;

// Rows made here share one code and one name, so only the profile tells them apart.
VideoCodec h264(std::string_view profile, uint32_t features, double bitsPerPixel) {
  return {.code = kCodecH264,
          .name = "H.264",
          .profile = profile,
          .features = kLongGOP | features,
          .maxSize = {4096, 2304},
          .bitsPerPixel = bitsPerPixel};
}

// The bit depth decides two more values: 10 gives the HDR gamut and 0.125 bits per pixel, 8 gives
// the wide gamut and 0.1.
VideoCodec hevc(std::string_view profile, int32_t bitDepth, uint32_t features) {
  return {.code = kCodecHEVC,
          .name = "HEVC",
          .profile = profile,
          .bitDepth = bitDepth,
          .gamut = bitDepth > 8 ? Gamut::HDR : Gamut::Wide,
          .features = kLongGOP | kFrameReordering | kCinematic | features,
          .maxSize = {8192, 4352},
          .bitsPerPixel = 0.0125 * bitDepth};
}

VideoCodec proRes(std::string_view code, std::string_view name, int32_t bitDepth,
                  double bitsPerPixel) {
  // The depth doubles as the mark of the 4444 variants: rows of 12 bits gain alpha and odd sizes,
  // rows of 10 bits have neither.
  const uint32_t features = bitDepth == 12 ? kTelevision | kAlpha | kOddSizes : kTelevision;
  return {.code = fourCharCode(code),
          .name = name,
          .family = "ProRes",
          .bitDepth = bitDepth,
          .gamut = Gamut::HDR,
          .features = features,
          .bitsPerPixel = bitsPerPixel};
}

// A family of one codec, with a code for each of its formats.
VideoCodec tapeFormat(std::string_view name, uint64_t bitRate, VideoFormats formats) {
  // The list must not be empty, since both the maximum and `front()` need an element. The limit is
  // the size of the one format with the most pixels, not a maximum for each side: DVCPRO HD gets
  // 1440 x 1080.
  const auto largest = std::ranges::max(formats, {}, [](const auto& f) { return f.size.pixels(); });
  // The first format lends its code to the whole codec, so DV is "dvc " and its 25 fps formats are
  // reached through their own code "dvcp".
  const uint32_t code = formats.front().code;
  return {.code = code,
          .name = name,
          .family = name,
          .gamut = Gamut::Broadcast,
          .features = kTelevision,
          .maxSize = largest.size,
          .bitRate = bitRate,
          .formats = std::move(formats)};
}

// The first row of a code is its default profile, and the first row of a family its default codec:
// High for H.264, Main10 for HEVC, ProRes 422 for ProRes. Moving rows changes these defaults. In
// the tape rows the list of codes is as long as the list of rates, so a new rate needs a code too.
VideoCodecs makeMovieCodecs() {
  // High and Main get these on top of the shared features; Baseline gets none of them.
  constexpr uint32_t kMainTools = kInterlacing | kFrameReordering | kEntropyChoice;
  return {
      h264("High", kMainTools, 0.16),
      h264("Main", kMainTools, 0.18),
      h264("Baseline", 0, 0.22),
      hevc("Main10", 10, kAlpha | kAlphaQuality | kDolbyVision),
      hevc("Main", 8, kAlpha | kAlphaQuality),
      hevc("Main42210", 10, 0),
      proRes("apcn", "ProRes 422", 10, 2.37),
      proRes("apco", "ProRes 422 Proxy", 10, 0.72),
      proRes("apcs", "ProRes 422 LT", 10, 1.64),
      proRes("apch", "ProRes 422 HQ", 10, 3.54),
      proRes("ap4h", "ProRes 4444", 12, 5.31),
      proRes("ap4x", "ProRes 4444 XQ", 12, 8.05),
      {.code = fourCharCode("2vuy"),
       .name = "Uncompressed 8-bit 4:2:2",
       .features = kTelevision,
       .bitsPerPixel = 16},
      {.code = fourCharCode("v210"),
       .name = "Uncompressed 10-bit 4:2:2",
       .bitDepth = 10,
       .gamut = Gamut::HDR,
       .features = kTelevision,
       .bitsPerPixel = 64.0 / 3},
      {.code = fourCharCode("jpeg"),
       .name = "Photo JPEG",
       .gamut = Gamut::Standard,
       .features = kNonSquarePixels | kSpatialQuality | kOddSizes,
       .bitsPerPixel = 2},
      {.code = fourCharCode("rle "),
       .name = "Animation",
       .gamut = Gamut::Standard,
       .features = kNonSquarePixels | kAlpha | kKeyFrames | kOddSizes,
       .bitsPerPixel = 12},
      tapeFormat("DV", 28'800'000,
                 videoFormats({
                     {{720, 480}, BottomFirst, {k29_97}, {"dvc "}},
                     {{720, 576}, BottomFirst, {k25}, {"dvcp"}},
                     {{720, 480}, Progressive, {k29_97}, {"dvc "}},
                     {{720, 576}, Progressive, {k25}, {"dvcp"}},
                 })),
      tapeFormat("DVCPRO50", 57'600'000,
                 videoFormats({
                     {{720, 480}, BottomFirst, {k29_97}, {"dv5n"}},
                     {{720, 576}, BottomFirst, {k25}, {"dv5p"}},
                 })),
      tapeFormat("DVCPRO HD", 115'200'000,
                 videoFormats({
                     {{1280, 1080}, TopFirst, {k29_97}, {"dvh6"}},
                     {{1440, 1080}, TopFirst, {k25}, {"dvh5"}},
                     {{1280, 1080}, Progressive, {k29_97}, {"dvh3"}},
                     {{1440, 1080}, Progressive, {k25}, {"dvh2"}},
                     {{960, 720}, Progressive, {k50, k59_94}, {"dvhq", "dvhp"}},
                 })),
      tapeFormat("XDCAM HD422", 50'000'000,
                 videoFormats({
                     {{1920, 1080}, TopFirst, {k29_97, k25}, {"xd5b", "xd5c"}},
                     {{1920, 1080}, Progressive, {k23_98, k25, k29_97}, {"xd5d", "xd5e", "xd5f"}},
                     {{1280, 720},
                      Progressive,
                      {k23_98, k25, k29_97, k50, k59_94},
                      {"xd54", "xd55", "xd51", "xd5a", "xd59"}},
                 })),
  };
}

// What is offered for a family that takes any format.
const VideoFormats& commonFormats() {
  // No codes are given, because these formats stand in for codecs whose one code covers every
  // format.
  static const VideoFormats formats = videoFormats({
      {{720, 480}, BottomFirst, {k29_97}},
      {{720, 486}, BottomFirst, {k29_97}},
      {{720, 576}, TopFirst, {k25}},
      {{1280, 720}, Progressive, standard()},
      {{1920, 1080}, Progressive, standard()},
      {{2048, 1080}, Progressive, standard()},
      {{3840, 2160}, Progressive, standard()},
      {{4096, 2160}, Progressive, standard()},
      {{7680, 4320}, Progressive, standard()},
  });
  return formats;
}

// The list alone decides `T`, so an item of another type is converted instead of making deduction
// fail. The search is linear, which suits short lists and keeps the order of first appearance.
template <class T>
void addOnce(std::vector<T>& list, const std::type_identity_t<T>& item) {
  if (std::ranges::find(list, item) == list.end()) list.push_back(item);
}

}  // namespace

const VideoCodecs& movieCodecs() {
  static const VideoCodecs codecs = makeMovieCodecs();
  return codecs;
}

const VideoCodec* findMovieCodec(uint32_t code, std::string_view profile) {
  const VideoCodec* found = nullptr;
  for (const VideoCodec& codec : movieCodecs()) {
    // A row matches by its own code or by that of any of its formats, so "xd55" finds XDCAM HD422
    // although the row itself has "xd5b".
    if (codec.code != code && !std::ranges::count(codec.formats, code, &VideoFormat::code)) {
      continue;
    }
    // An exact profile ends the search. H.264 with "Main" passes over the High row and returns the
    // second one.
    if (codec.profile == profile) return &codec;
    // Only the first row of the code is remembered, as the fallback. With no profile, H.264
    // matches no row exactly and ends up with High.
    if (!found) found = &codec;
  }
  return found;
}

const ICodecFamilies& ICodecFamilies::SharedInstance() {
  static const ICodecFamilies families;
  return families;
}

void ICodecFamilies::SortFamilies(Strings& names) {
  // The lowercase form serves only for comparing; the names keep their case. Names that differ in
  // case alone may come out in either order.
  std::ranges::sort(names, {}, platform::asciiLowercase);
}

Strings ICodecFamilies::familyNames() const {
  Strings names;
  for (const VideoCodec& codec : movieCodecs()) {
    // Rows without a family, such as H.264, are left out. The rest keep table order, so ProRes
    // appears once and ahead of the tape formats.
    if (!codec.family.empty()) addOnce(names, std::string(codec.family));
  }
  return names;
}

const VideoCodec* ICodecFamilies::defaultCodec(std::string_view family) const {
  const auto found = std::ranges::find(movieCodecs(), family, &VideoCodec::family);
  // The test for an empty name is needed because a search for it would stop at the first row that
  // has no family. The pointer leads into the static table, so it may be kept.
  return family.empty() || found == movieCodecs().end() ? nullptr : &*found;
}

const VideoCodec& ICodecFamilies::requireFamily(std::string_view family) const {
  if (const VideoCodec* codec = defaultCodec(family)) return *codec;
  throw CException("unknown codec family " + std::string(family), CException::Type::BadInput);
}

VideoFormats ICodecFamilies::formats(std::string_view family, CTimeCode::CRate rate) const {
  const VideoCodec* codec = defaultCodec(family);
  if (!codec) return {};
  // This has to be a copy, as the filter below removes entries and the lists themselves are
  // shared.
  VideoFormats formats = codec->formats.empty() ? commonFormats() : codec->formats;
  if (rate.isValid()) {
    // DVCPRO HD at 25 fps keeps its two 1440 x 1080 formats. A known family without a format at
    // the rate gives an empty list, just as an unknown family does.
    std::erase_if(formats, [&](const VideoFormat& f) { return f.rate != exactRate(rate); });
  }
  return formats;
}

Strings ICodecFamilies::conformingFamilies(CTimeCode::CRate rate, FrameSize size,
                                           FieldOrder fieldOrder) const {
  Strings names = familyNames();
  std::erase_if(names, [&](const std::string& name) {
    // The names come from the same table, so the lookup cannot give null here. Only the default
    // codec is asked: ProRes 422 speaks for all of ProRes.
    return !defaultCodec(name)->takes({size, rate, fieldOrder});
  });
  return names;
}

std::vector<CTimeCode::CRate> ICodecFamilies::frameRates(std::string_view family) const {
  std::vector<CTimeCode::CRate> rates;
  // Formats often share a rate. DV lists 29.97, 25, 29.97 and 25, which become 25 and 29.97 after
  // deduplication and sorting.
  for (const VideoFormat& format : formats(family)) addOnce(rates, format.rate);
  std::ranges::sort(rates, {}, &CTimeCode::CRate::toDouble);
  return rates;
}

std::vector<uint32_t> CVideoToolboxEncoderAttributes::AllKorvidCodecs() {
  std::vector<uint32_t> codes;
  for (const VideoCodec& codec : movieCodecs()) {
    // Codes repeat across profiles, and a tape codec shares its code with its first format, so
    // both additions have to skip duplicates.
    addOnce(codes, codec.code);
    for (const VideoFormat& format : codec.formats) addOnce(codes, format.code);
  }
  return codes;
}

CVideoToolboxEncoderAttributes CVideoToolboxEncoderAttributes::EncoderAttributesFor(uint32_t code) {
  // No profile is needed, since the rows of one code agree in name and family. An unknown code
  // leaves both texts absent, and a codec without a family leaves only that one absent.
  const VideoCodec* codec = findMovieCodec(code);
  if (!codec) return {};
  return {codec->family.empty() ? CStringRef() : CStringRef(codec->family),
          CStringRef(codec->name)};
}

int32_t CRenderBuffer::getBitsPerComponentForCodec(uint32_t code) {
  // The table goes first and answers with the default profile, so HEVC gives 10. The codes tested
  // below are not in the table.
  if (const VideoCodec* codec = findMovieCodec(code)) return codec->bitDepth;
  if (code == kCodecAVCIntra50 || code == kCodecAVCIntra100) return 10;
  return code == kCodecJPEG2000 ? 12 : 8;
}

bool AVFoundationEncoderSupportsDimensions(uint32_t code, const CStringRef& codecText,
                                           uint32_t width, uint32_t height,
                                           const platform::Value& profile) {
  const VideoCodec* codec = findMovieCodec(code ? code : fourCharCode(codecText.value_or("")),
                                           profile.as<std::string_view>());
  // Saturating keeps a width above the signed range from turning negative and passing as small:
  // 3,000,000,000 becomes 2,147,483,647.
  return codec && codec->fits({saturate<int32_t>(width), saturate<int32_t>(height)});
}

}  // namespace tramo
