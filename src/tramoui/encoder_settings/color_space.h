/*
 * Describes a color space by a spec and three numeric code points, and offers ready-made instances
 * and lists for menus. The named accessors hand out shared objects, whereas the init functions
 * create a new one per call; both kinds compare by value. Nothing that takes part in equality or
 * hashing has a setter, which is what lets one instance serve many callers. Gamut and HDR tests
 * look at the code points, while the automatic test looks at the spec.
 */
#pragma once

#include <tramoui/engine/ustrel/color.h>
#include <tramoui/shared/base.h>

namespace tramoui {

using ustrel::ColorSpec;

/// Whether a source names its color space or is only taken to have it. That marks the display name.
enum class KRColorSpaceType : int32_t { Plain = 0, Tagged = 1, Assumed = 2 };

/// From the engine's number; an unknown one is logged and gives `Plain`.
KRColorSpaceType KRColorSpaceTypeFromType(int32_t engineType);

/// An immutable color space: a spec with its H.273 code points. The type plays no part in equality.
class KRColorSpace : public Object {
  TRAMO_OBJECT(KRColorSpace)

 public:
  using Ref = std::shared_ptr<KRColorSpace>;
  using List = std::vector<Ref>;

  // A new object on each call, equal to the shared `unknownColorSpace` but not the same pointer.
  static Ref init() { return initWithColorSpec(ColorSpec::Unknown); }
  static Ref initWithColorSpec(ColorSpec spec);
  static Ref initWithColorSpec(ColorSpec spec, int32_t primaries, int32_t transfer, int32_t matrix,
                               KRColorSpaceType type);
  // For code points read from a source: the spec is looked up from them, and the numbers are kept
  // as given.
  static Ref initWithPrimaries(int32_t primaries, int32_t transfer, int32_t matrix,
                               KRColorSpaceType type = KRColorSpaceType::Plain);

  // The same instance on every call.
  static Ref unknownColorSpace() { return shared(ColorSpec::Unknown); }
  static Ref automaticColorSpace() { return shared(ColorSpec::Automatic); }
  static Ref sourceColorSpace() { return shared(ColorSpec::Source); }
  static Ref ITUR601NTSCColorSpace() { return shared(ColorSpec::Rec601NTSC); }
  static Ref ITUR601PALColorSpace() { return shared(ColorSpec::Rec601PAL); }
  static Ref ITUR709ColorSpace() { return shared(ColorSpec::Rec709); }
  static Ref DCIP3ColorSpace() { return shared(ColorSpec::DCIP3); }
  static Ref P3D65ColorSpace() { return shared(ColorSpec::P3D65); }
  static Ref ITUR2020ColorSpace() { return shared(ColorSpec::Rec2020); }
  static Ref SRGBColorSpace() { return shared(ColorSpec::SRGB); }
  static Ref ITUR2020PQColorSpace() { return shared(ColorSpec::Rec2020PQ); }
  static Ref ITUR2020HLGColorSpace() { return shared(ColorSpec::Rec2020HLG); }
  static Ref P3D65PQColorSpace() { return shared(ColorSpec::P3D65PQ); }
  // This one and `P3DCIPQColorSpace` are not in `allColorSpaces`, and so not in `HDRColorSpaces`
  // either.
  static Ref P3D65HLGColorSpace() { return shared(ColorSpec::P3D65HLG); }
  static Ref P3DCIPQColorSpace() { return shared(ColorSpec::P3DCIPQ); }

  // In menu order, with the automatic and source choices first.
  static const List& allColorSpaces();
  static const List& SDRColorSpaces();
  static const List& HDRColorSpaces();
  static const List& SonvexHDRColorSpaces();
  static const List& IMFHDRColorSpaces();

  ColorSpec colorSpec() const { return spec_; }
  const ustrel::ColorInfo& colorInfo() const { return color_; }
  int32_t primaries() const { return color_.primaries; }
  int32_t transfer() const { return color_.transfer; }
  int32_t matrix() const { return color_.matrix; }
  KRColorSpaceType type() const { return type_; }

  std::string displayName() const;
  std::string description() const override { return displayName(); }
  // True for `Source` as well as `Automatic`, as neither names a fixed color space.
  bool isAutomatic() const { return spec_ == ColorSpec::Automatic || spec_ == ColorSpec::Source; }
  bool isWideColorGamut() const { return ustrel::IsWideColorSpace(color_); }
  bool isHDRColorSpace() const { return ustrel::IsHDRColorSpace(color_); }

  // The spec alone is not enough: two spaces that share a spec but carry different code points are
  // unequal. A tagged and an assumed space with the same values are equal, though their display
  // names differ.
  bool isEqualToColorSpace(const KRColorSpace& other) const {
    return spec_ == other.spec_ && color_ == other.color_;
  }
  bool isEqual(const Object& other) const override;
  size_t hash() const override;

 private:
  KRColorSpace() = default;

  // Accepts only specs in the table built by its definition, so a new named accessor needs its
  // spec there first.
  static Ref shared(ColorSpec spec);

  ColorSpec spec_ = ColorSpec::Unknown;
  ustrel::ColorInfo color_;
  KRColorSpaceType type_ = KRColorSpaceType::Plain;
  // Empty until `displayName` is first called, hence mutable. A computed name that is itself an
  // empty string still counts as cached.
  mutable std::optional<std::string> displayName_;
};

}  // namespace tramoui
