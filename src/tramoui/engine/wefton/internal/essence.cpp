/*
 * Translates an essence descriptor into the engine's facts about picture and sound. Universal
 * labels go through the tables, numbers are parsed, and both are looked up with `deepText`, so it
 * does not matter how deeply a writer nests them. What is missing or unreadable becomes 0 or
 * leaves the default standing, and no value makes this code refuse a playlist. Colour that remains
 * unspecified after the tables is chosen by frame height.
 */
#include <algorithm>
#include <bit>
#include <span>

#include <tramoui/engine/wefton/internal/document.h>
#include <tramoui/engine/wefton/internal/essence.h>
#include <tramoui/platform/language_code.h>

namespace wefton::essence {
namespace {

using namespace document;
using namespace ustrel;
using platform::saturate;

/// The start of a universal label's second half, which is the same in every version of the
/// register.
struct Label {
  // Must be in lower case, since labels are lowered before they are compared. Digits that follow
  // it in a label are ignored.
  std::string_view item;
  uint32_t meaning;
};

constexpr Label kCodecs[] = {
    {"04010202.0301", fourCharCode("mjp2")},   {"04010202.030601", fourCharCode("apco")},
    {"04010202.030602", fourCharCode("apcs")}, {"04010202.030603", fourCharCode("apcn")},
    {"04010202.030604", fourCharCode("apch")}, {"04010202.030605", fourCharCode("ap4h")},
    {"04010202.030606", fourCharCode("ap4x")},
};

// To the code points of H.273.
constexpr Label kPrimaries[] = {{"04010101.0301", 6},
                                {"04010101.0302", 5},
                                {"04010101.0303", 1},
                                {"04010101.0304", 9},
                                {"04010101.0306", 12}};
constexpr Label kTransfers[] = {{"04010101.0102", 1},  {"04010101.0106", 8},
                                {"04010101.0108", 11}, {"04010101.0109", 14},
                                {"04010101.010a", 16}, {"04010101.010b", 18}};
constexpr Label kMatrices[] = {{"04010101.0201", 6}, {"04010101.0202", 1}, {"04010101.0206", 9}};

constexpr LayoutTag kUsualLayouts[] = {kLayoutMono, kLayoutStereo, kLayout_L_R_C_LFE_Ls_Rs,
                                       kLayout_L_R_C_LFE_Ls_Rs_Rls_Rrs};

template <class Meaning>
Meaning meaningOf(const XMLElement& descriptor, std::string_view name,
                  std::span<const Label> labels, Meaning otherwise) {
  // Only the length of this sample prefix matters: what a label holds before the offset is not
  // compared. A label that ends in 04010101.03030000 matches the item 04010101.0303 and gives
  // primaries 1. `find` accepts an offset past the end of a short or empty label, where `substr`
  // would throw.
  constexpr size_t kItemOffset = std::string_view("urn:smpte:ul:060e2b34.04010101.").size();
  const std::string label = platform::asciiLowercase(deepText(descriptor, name));
  for (const auto& [item, meaning] : labels) {
    if (label.find(item, kItemOffset) == kItemOffset) return static_cast<Meaning>(meaning);
  }
  return otherwise;
}

uint16_t number(const XMLElement& descriptor, std::string_view name) {
  // A number too large for 16 bits becomes 65535 rather than wrapping round to a small one.
  return saturate<uint16_t>(platform::parseUnsigned(deepText(descriptor, name)).value_or(0));
}

CRealNumber fraction(const XMLElement& descriptor, std::string_view name) {
  return CRealNumber::fromArchiveString(deepText(descriptor, name)).value_or(CRealNumber());
}

// Six channels give the usual layout of six. Three match none and give the discrete tag combined
// with the number 3.
LayoutTag layout(uint32_t channels, std::string_view symbol) {
  if (channels == 2 && symbol == "sgLtRt") return kLayoutMatrixStereo;
  for (const LayoutTag usual : kUsualLayouts) {
    if (channelCount(usual) == channels) return usual;
  }
  return kLayoutDiscreteInOrder | channels;
}

}  // namespace

CVideoUtilities::CVideoFacts video(const XMLElement& descriptor) {
  CVideoUtilities::CVideoFacts facts;
  facts.purpose = CVideoUtilities::trackPurpose::Monoscopic;
  facts.codec = meaningOf(descriptor, "PictureCompression", kCodecs, facts.codec);
  facts.width = number(descriptor, "StoredWidth");
  facts.height = number(descriptor, "StoredHeight");
  // Must come before the pixel aspect ratio and the choice of colour, which need the height of the
  // whole frame: fields of 540 lines make 1080.
  if (deepText(descriptor, "FrameLayout") == "SeparateFields") {
    facts.height *= 2;  // The stored height is that of one field.
    facts.fieldOrder = CVideoUtilities::FieldOrder::TopFirst;
  }
  if (const double aspect = fraction(descriptor, "ImageAspectRatio").toDouble();
      aspect > 0 && facts.width > 0 && facts.height > 0) {
    // A 16:9 picture stored as 1440 by 1080 has pixels 4/3 as wide as high, and one stored as 1920
    // by 1080 has square ones.
    facts.pixelAspectRatio = aspect * facts.height / facts.width;
  }
  // The highest code value tells the depth: 1023 takes 10 bits and 4095 takes 12. A missing
  // element gives 0, which loses to the default in the maximum below.
  const auto rgbDepth = static_cast<int32_t>(std::bit_width(number(descriptor, "ComponentMaxRef")));
  facts.bitDepth =
      std::max<int32_t>({number(descriptor, "ComponentDepth"), rgbDepth, facts.bitDepth});

  ColorInfo& color = facts.color;
  color.primaries = meaningOf(descriptor, "ColorPrimaries", kPrimaries, color.primaries);
  color.transfer = meaningOf(descriptor, "TransferCharacteristic", kTransfers, color.transfer);
  color.matrix = meaningOf(descriptor, "CodingEquations", kMatrices, color.matrix);
  if (color.isUnspecified()) {
    color = GetColorInfoForColorSpec(ColorSpecForFrameHeight(facts.height));
  }
  return facts;
}

CVideoUtilities::CAudioFacts audio(const XMLElement& descriptor) {
  CVideoUtilities::CAudioFacts facts;
  facts.codec = fourCharCode("lpcm");
  facts.localeID =
      platform::localeIdentifierFromLanguageCode(deepText(descriptor, "RFC5646SpokenLanguage"));
  CAudioSampleInfo& samples = facts.sampleInfo;
  if (const double rate = fraction(descriptor, "AudioSampleRate").toDouble(); rate >= 1)
    samples.rate = rate;
  // Zero means that the descriptor does not tell, so the default size stays.
  if (const auto bits = number(descriptor, "QuantizationBits")) samples.sampleSize = bits;
  if (const auto channels = number(descriptor, "ChannelCount")) {
    samples.layout = layout(channels, deepText(descriptor, "MCATagSymbol"));
  }
  return facts;
}

}  // namespace wefton::essence
