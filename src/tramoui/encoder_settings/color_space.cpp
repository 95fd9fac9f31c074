/*
 * Creates color space values, keeps one shared instance per known spec, and derives the menus from
 * those instances. A value can start from a spec, from three code points or from both; the missing
 * half is looked up in the engine, and all routes end in the same initializer. The named accessors
 * go through `shared`, whose table is built once. The SDR and HDR lists are filtered from
 * `allColorSpaces`, so a space added there also reaches one of them.
 */
#include <algorithm>

#include <tramoui/encoder_settings/color_space.h>

namespace tramoui {

using namespace platform;

namespace {

// Works on a copy of the list, since the original is shared. Order is kept, and the entries are
// still the shared instances.
KRColorSpace::List withHDR(bool isHDR) {
  KRColorSpace::List spaces = KRColorSpace::allColorSpaces();
  std::erase_if(spaces, [&](const auto& space) { return space->isHDRColorSpace() != isHDR; });
  return spaces;
}

}  // namespace

KRColorSpaceType KRColorSpaceTypeFromType(int32_t engineType) {
  // The enum uses the engine's numbers 0 to 2, so a cast is enough within that range. Anything
  // else, such as -1 or 3, is logged.
  if (engineType >= 0 && engineType <= 2) return static_cast<KRColorSpaceType>(engineType);
  logFormat("KRColorSpaceTypeFromType: Unknown color info type: %d", engineType);
  return KRColorSpaceType::Plain;
}

const Class& KRColorSpace::classInfo() {
  static const Class info = describe<Self, Object>("KRColorSpace")
                                .property("colorSpec", &Self::colorSpec)
                                .property("primaries", &Self::primaries)
                                .property("transfer", &Self::transfer)
                                .property("matrix", &Self::matrix)
                                .property("type", &Self::type)
                                .property("displayName", &Self::displayName)
                                .property("isAutomatic", &Self::isAutomatic)
                                .property("isWideColorGamut", &Self::isWideColorGamut)
                                .property("isHDRColorSpace", &Self::isHDRColorSpace);
  return info;
}

// Stores what it is given and does not check that the code points fit the spec.
KRColorSpace::Ref KRColorSpace::initWithColorSpec(ColorSpec spec, int32_t primaries,
                                                  int32_t transfer, int32_t matrix,
                                                  KRColorSpaceType type) {
  auto space = construct<KRColorSpace>();
  space->spec_ = spec;
  space->color_ = {primaries, transfer, matrix};
  space->type_ = type;
  return space;
}

KRColorSpace::Ref KRColorSpace::initWithColorSpec(ColorSpec spec) {
  const auto [primaries, transfer, matrix] = ustrel::GetColorInfoForColorSpec(spec);
  return initWithColorSpec(spec, primaries, transfer, matrix, KRColorSpaceType::Plain);
}

KRColorSpace::Ref KRColorSpace::initWithPrimaries(int32_t primaries, int32_t transfer,
                                                  int32_t matrix, KRColorSpaceType type) {
  return initWithColorSpec(ustrel::GetColorSpecForColorInfo({primaries, transfer, matrix}),
                           primaries, transfer, matrix, type);
}

KRColorSpace::Ref KRColorSpace::shared(ColorSpec spec) {
  static const List instances = [] {
    List all{initWithColorSpec(ColorSpec::Unknown), initWithColorSpec(ColorSpec::Source)};
    // `Unknown` and `Source` are added by hand above, and the loop covers 0 through `P3DCIPQ`. A
    // spec numbered beyond that needs a higher bound here.
    for (int32_t number = 0; number <= underlying(ColorSpec::P3DCIPQ); ++number) {
      all.push_back(initWithColorSpec(static_cast<ColorSpec>(number)));
    }
    return all;
  }();
  // The result is dereferenced without a test for the end, so `spec` must be among the instances
  // built above.
  return *std::ranges::find(instances, spec, &KRColorSpace::colorSpec);
}

const KRColorSpace::List& KRColorSpace::allColorSpaces() {
  static const List spaces{automaticColorSpace(),  sourceColorSpace(),      ITUR601NTSCColorSpace(),
                           ITUR601PALColorSpace(), ITUR709ColorSpace(),     DCIP3ColorSpace(),
                           P3D65ColorSpace(),      ITUR2020ColorSpace(),    SRGBColorSpace(),
                           ITUR2020PQColorSpace(), ITUR2020HLGColorSpace(), P3D65PQColorSpace()};
  return spaces;
}

const KRColorSpace::List& KRColorSpace::SDRColorSpaces() {
  static const List spaces = withHDR(false);
  return spaces;
}

const KRColorSpace::List& KRColorSpace::HDRColorSpaces() {
  static const List spaces = withHDR(true);
  return spaces;
}

const KRColorSpace::List& KRColorSpace::SonvexHDRColorSpaces() {
  static const List spaces{ITUR2020PQColorSpace(), P3D65PQColorSpace()};
  return spaces;
}

const KRColorSpace::List& KRColorSpace::IMFHDRColorSpaces() {
  static const List spaces{ITUR2020PQColorSpace(), P3D65PQColorSpace(), ITUR2020HLGColorSpace()};
  return spaces;
}

std::string KRColorSpace::displayName() const {
  // The cached name can't go stale, because spec, code points and type are set only during
  // creation.
  if (displayName_) return *displayName_;
  // Without an engine name the code points serve instead. An unnamed 9-18-9 of type `Assumed`
  // reads "(9-18-9)†", while unspecified code points give an empty name and no mark.
  std::string name = ustrel::ColorSpecDisplayName(spec_).value_or(
      color_.isUnspecified() ? "" : formatString("(%d-%d-%d)", primaries(), transfer(), matrix()));
  if (!name.empty() && type_ == KRColorSpaceType::Tagged) name += "*";
  if (!name.empty() && type_ == KRColorSpaceType::Assumed) name += "†";
  return displayName_.emplace(std::move(name));
}

bool KRColorSpace::isEqual(const Object& other) const {
  const auto* space = dynamic_cast<const KRColorSpace*>(&other);
  return space && isEqualToColorSpace(*space);
}

// Leaves out the type, as `isEqual` does. Spaces with swapped code points may collide, which costs
// time but not correctness.
size_t KRColorSpace::hash() const {
  return static_cast<size_t>(underlying(spec_) ^ primaries() ^ transfer() ^ matrix());
}

}  // namespace tramoui
