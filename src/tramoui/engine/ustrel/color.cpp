/*
 * Translates between named color spaces and H.273 code points through one table, which also
 * supplies the keys of the display names. Going from a name to code points is a plain lookup; the
 * way back first folds equivalent code points together and then compares with the rows. The
 * remaining functions judge raw code points or a frame height without the table.
 */
#include <tramoui/engine/ustrel/color.h>
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/platform/localization.h>

namespace ustrel {
namespace {

// Primaries.
constexpr int32_t kBT709 = 1, kBT470BG = 5, kSMPTE170 = 6, kSMPTE240 = 7, kBT2020 = 9, kXYZ = 10,
                  kP3DCI = 11, kP3D65 = 12;
// Transfer characteristics.
constexpr int32_t kVideoGamma = 1, kSRGB = 13, kPQ = 16, kCinemaGamma = 17, kHLG = 18;
// The matrix of pictures that are kept as RGB.
constexpr int32_t kIdentity = 0;

struct NamedColor {
  ColorSpec spec;
  ColorInfo color;
  const char* nameKey;
};

// Rows must hold the code points that canonical() produces, because only the caller's color is
// folded before the comparison. No two rows share both primaries and transfer, so a search that
// ignores the matrix still finds at most one.
constexpr NamedColor kNamedColors[] = {
    {ColorSpec::Automatic, {}, "ColorSpaceAutomatic"},
    {ColorSpec::Source, {}, "ColorSpaceSource"},
    {ColorSpec::Rec601NTSC, {kSMPTE170, kVideoGamma, kSMPTE170}, "ColorSpaceRec601NTSC"},
    {ColorSpec::Rec601PAL, {kBT470BG, kVideoGamma, kSMPTE170}, "ColorSpaceRec601PAL"},
    {ColorSpec::Rec709, {kBT709, kVideoGamma, kBT709}, "ColorSpaceRec709"},
    {ColorSpec::DCIP3, {kP3DCI, kCinemaGamma, kBT709}, "ColorSpaceDCIP3"},
    {ColorSpec::P3D65, {kP3D65, kVideoGamma, kBT709}, "ColorSpaceP3D65"},
    {ColorSpec::Rec2020, {kBT2020, kVideoGamma, kBT2020}, "ColorSpaceRec2020"},
    {ColorSpec::SRGB, {kBT709, kSRGB, kBT709}, "ColorSpaceSRGB"},
    {ColorSpec::Rec2020PQ, {kBT2020, kPQ, kBT2020}, "ColorSpaceRec2020PQ"},
    {ColorSpec::Rec2020HLG, {kBT2020, kHLG, kBT2020}, "ColorSpaceRec2020HLG"},
    {ColorSpec::P3D65PQ, {kP3D65, kPQ, kBT2020}, "ColorSpaceP3D65PQ"},
    {ColorSpec::P3D65HLG, {kP3D65, kHLG, kBT2020}, "ColorSpaceP3D65HLG"},
    {ColorSpec::P3DCIPQ, {kP3DCI, kPQ, kBT2020}, "ColorSpaceP3DCIPQ"},
};

const NamedColor* findNamed(ColorSpec spec) {
  for (const NamedColor& named : kNamedColors) {
    if (named.spec == spec) return &named;
  }
  return nullptr;
}

// H.273 lists several code points twice, under the names of different standards.
ColorInfo canonical(ColorInfo color) {
  if (color.primaries == kSMPTE240) color.primaries = kSMPTE170;
  // With the matrix step below, PAL tagged 5/6/5 becomes 5/1/6 and so meets the Rec601PAL row. The
  // primaries 5 stay, as they are what tells PAL from NTSC.
  if (color.transfer == 6 || color.transfer == 14 || color.transfer == 15) {
    color.transfer = kVideoGamma;
  }
  if (color.matrix == kBT470BG) color.matrix = kSMPTE170;
  return color;
}

bool isP3(const ColorInfo& color) {
  return color.primaries == kP3DCI || color.primaries == kP3D65;
}

}  // namespace

const CFieldTable& ColorInfo::fields() {
  static const CFieldTable table = fieldsOf<ColorInfo>("color")
                                       .field("primaries", &ColorInfo::primaries)
                                       .field("transfer", &ColorInfo::transfer)
                                       .field("matrix", &ColorInfo::matrix);
  return table;
}

ColorInfo GetColorInfoForColorSpec(ColorSpec spec) {
  const NamedColor* named = findNamed(spec);
  return named ? named->color : ColorInfo();
}

ColorSpec GetColorSpecForColorInfo(const ColorInfo& color) {
  // Only a color with all three values unspecified stops here. One that lacks just its matrix goes
  // on: 12/16/2 is still found as P3D65PQ, but 1/1/2 matches no row.
  if (color.isUnspecified()) return ColorSpec::Unknown;
  const ColorInfo wanted = canonical(color);
  // No standard ties P3 to one matrix.
  const bool takesAnyMatrix = wanted.matrix == kIdentity || isP3(wanted);
  for (const NamedColor& named : kNamedColors) {
    // Automatic and Source have no code points of their own. Without this skip, 2/2/0 would match
    // Automatic, since the identity matrix turns off the matrix comparison.
    if (named.color.isUnspecified()) continue;
    if (named.color.primaries == wanted.primaries && named.color.transfer == wanted.transfer &&
        (takesAnyMatrix || named.color.matrix == wanted.matrix)) {
      return named.spec;
    }
  }
  return ColorSpec::Unknown;
}

CStringRef ColorSpecDisplayName(ColorSpec spec) {
  const NamedColor* named = findNamed(spec);
  // Automatic and Source have rows and thus names; Unknown has no row and yields nothing.
  return named ? CStringRef(platform::localizedString(named->nameKey)) : std::nullopt;
}

bool IsWideColorSpace(const ColorInfo& color) {
  return color.primaries == kBT2020 || color.primaries == kXYZ || isP3(color);
}

bool IsHDRColorSpace(const ColorInfo& color) {
  return color.transfer == kPQ || color.transfer == kHLG;
}

ColorSpec ColorSpecForFrameHeight(int32_t height) {
  // 480 and 486 are the NTSC heights and 576 the PAL one; every other height, even zero, falls
  // through to Rec709.
  if (height == 480 || height == 486) return ColorSpec::Rec601NTSC;
  return height == 576 ? ColorSpec::Rec601PAL : ColorSpec::Rec709;
}

}  // namespace ustrel
