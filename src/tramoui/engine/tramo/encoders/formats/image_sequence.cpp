/*
 * Describes still-image and animated output from one table of image types. The video settings
 * store the type and look up its row for each question, so codec, extension, depths and abilities
 * change together with it. The options are public fields that can be set in any combination;
 * setImageType() drops those that a new type lacks, and validate() checks the whole before
 * encoding. The outer settings work out which path the output takes.
 */
#include <tramoui/engine/tramo/encoders/choices.h>
#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/encoders/formats/image_sequence.h>
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/platform/path.h>

namespace tramo {

// One row of the table. A default-made row has the type None and no depths, compressions or
// abilities, and stands for a type that is not in the table.
struct ImageFormat {
  enum Ability : uint32_t { kDirectColor = 1, kPalette = 2, kAnimation = 4, kCatalog = 8 };

  ImageType type = ImageType::None;
  VideoCodec codec;
  std::string_view extension;
  std::vector<int32_t> depths;
  /// The default first.
  std::vector<ImageCompression> compressions;
  uint32_t abilities = 0;
};

namespace {

using Video = CTIFFVideoMediaEncoderSettings;
using Gamut = VideoCodec::Gamut;

constexpr int32_t kLargestPalette = 256;

// Odd sizes and non-square pixels are allowed for each type, so alpha is the only feature that
// differs between them.
VideoCodec still(std::string_view name, Gamut gamut, bool hasAlpha) {
  const uint32_t features = VideoCodec::kOddSizes | VideoCodec::kNonSquarePixels;
  return {.name = name,
          .gamut = gamut,
          .features = hasAlpha ? features | VideoCodec::kAlpha : features,
          .maxSize = {65535, 65535}};
}

// Built once and kept, since formatOf() and videoCodec() return references into it. The order of
// the rows is also the order of the names that imageTypes() lists.
const std::vector<ImageFormat>& imageFormats() {
  using enum ImageCompression;
  using enum ImageFormat::Ability;
  static const std::vector<ImageFormat> formats{
      {ImageType::TIFF,
       still("TIFF", Gamut::HDR, true),
       "tiff",
       {8, 16},
       {None, RunLength, LZW, Deflate},
       kDirectColor},
      {ImageType::PNG,
       still("PNG", Gamut::Wide, true),
       "png",
       {8, 16},
       {Deflate},
       kDirectColor | kPalette | kAnimation | kCatalog},
      {ImageType::JPEG,
       still("JPEG", Gamut::Wide, false),
       "jpg",
       {8},
       {Lossy},
       kDirectColor | kCatalog},
      {ImageType::GIF,
       still("GIF", Gamut::Standard, false),
       "gif",
       {8},
       {LZW},
       kPalette | kAnimation},
      {ImageType::DPX,
       still("DPX", Gamut::HDR, true),
       "dpx",
       {8, 10, 12, 16},
       {None},
       kDirectColor},
      {ImageType::OpenEXR,
       still("OpenEXR", Gamut::HDR, true),
       "exr",
       {16, 32},
       {Deflate, None, RunLength, Wavelet},
       kDirectColor},
      {ImageType::TGA,
       still("TGA", Gamut::Standard, true),
       "tga",
       {8},
       {None, RunLength},
       kDirectColor},
  };
  return formats;
}

// Returns the static empty row for an unknown type, so callers can read its members without a null
// check and find no ability set.
const ImageFormat& formatOf(ImageType type) {
  static const ImageFormat none;
  const auto found = std::ranges::find(imageFormats(), type, &ImageFormat::type);
  return found == imageFormats().end() ? none : *found;
}

// Turns empty text into a default-made reference, which is how an unknown type yields neither a
// name nor an extension.
CStringRef unlessEmpty(std::string_view text) {
  return text.empty() ? CStringRef() : CStringRef(text);
}

// What is typically left of a photographic picture.
double compressionRatio(ImageCompression compression) {
  switch (compression) {
    case ImageCompression::None: return 1;
    case ImageCompression::RunLength: return 0.9;
    case ImageCompression::Lossy: return 0.1;
    // LZW, Deflate and Wavelet share this estimate.
    default: return 0.5;
  }
}

}  // namespace

const CFieldTable& Video::fields() {
  // The table points at type_ itself, so filling the fields from it bypasses setImageType() and
  // drops no options. An unsuitable mix then remains until validate() reports it.
  static const CFieldTable table = ustrel::fieldsOf<Self, CVideoMediaEncoderSettings>()
                                       .field("imageType", &Self::type_)
                                       .field("pixelDepth", &Self::pixelDepth)
                                       .field("compression", &Self::compression)
                                       .field("createDirectory", &Self::createsDirectory)
                                       .field("leadingZeros", &Self::addsLeadingZeros)
                                       .field("catalogImageSet", &Self::wantsCatalogImageSet)
                                       .field("animated", &Self::isAnimated)
                                       .field("loopCount", &Self::loopCount)
                                       .field("paletteSize", &Self::paletteSize)
                                       .field("paletteType", &Self::paletteType)
                                       .field("ditheringType", &Self::ditheringType);
  return table;
}

CStringRef Video::copyImageTypeForImageTypeCode(ImageType type) {
  return unlessEmpty(formatOf(type).codec.name);
}

ImageType Video::getImageTypeCodeForImageType(std::string_view name) {
  for (const ImageFormat& format : imageFormats()) {
    // The match is exact: "PNG" finds its type, while "png" gives None.
    if (format.codec.name == name) return format.type;
  }
  return ImageType::None;
}

const ImageFormat& Video::format() const {
  return formatOf(type_);
}

const VideoCodec& Video::videoCodec() const {
  return format().codec;
}

void Video::setImageType(ImageType type) {
  type_ = type;
  if (!supportsAnimation()) isAnimated = false;
  if (!supportsCatalogImageSet()) wantsCatalogImageSet = false;
  if (!supportsIndexedColor()) paletteSize = 0;
  // A palette size of 0 means direct color, which GIF does not have. Changing from TIFF to GIF
  // therefore sets 256, and changing back returns it to 0 through the line above.
  if (supportsIndexedColor() && !supportsNonIndexedColor() && paletteSize <= 0) {
    paletteSize = kLargestPalette;
  }
  // Has to follow the changes to isAnimated and paletteSize, because pixelDepths() depends on
  // both. A depth of 16 chosen for TIFF falls back to automatic when the type becomes JPEG.
  if (!allows(pixelDepths(), pixelDepth)) pixelDepth = 0;
  if (!allows(format().compressions, compression)) compression = format().compressions.front();
}

CStringRef Video::imageExtension() const {
  return unlessEmpty(format().extension);
}

std::vector<int32_t> Video::pixelDepths() const {
  // Animation or a palette fixes the depth at 8, whatever the type lists. With one depth left,
  // isPixelDepthImplicit() becomes true and a chosen pixelDepth no longer counts.
  return isAnimated || paletteSize > 0 ? std::vector{8} : format().depths;
}

int32_t Video::bitsPerComponent() const {
  // A chosen depth counts only where there is a choice: JPEG with a pixelDepth of 16 still gives
  // 8. Without a source, the automatic depth is picked for 8 bits.
  if (pixelDepth != 0 && !isPixelDepthImplicit()) return pixelDepth;
  return nearest(pixelDepths(), source() ? source()->bitDepth : 8);
}

std::vector<ImageCompression> Video::compressionModes() const {
  return format().compressions;
}

bool Video::supportsAnimation() const {
  return format().abilities & ImageFormat::kAnimation;
}

bool Video::supportsIndexedColor() const {
  return format().abilities & ImageFormat::kPalette;
}

bool Video::supportsNonIndexedColor() const {
  return format().abilities & ImageFormat::kDirectColor;
}

bool Video::supportsCatalogImageSet() const {
  return format().abilities & ImageFormat::kCatalog;
}

uint64_t Video::naturalBitRate() const {
  const Picture likely = likelyPicture();
  // A palette image stores one index for each pixel, direct color three components; alpha is not
  // counted. Uncompressed 8-bit direct color at 1920x1080 and 25 frames per second comes to 24 *
  // 2,073,600 * 25 = 1,244,160,000 bits per second, and Lossy to a tenth of that.
  const double bitsPerPixel = (paletteSize > 0 ? 1.0 : 3.0) * bitsPerComponent();
  return saturate<uint64_t>(bitsPerPixel * compressionRatio(compression) *
                            static_cast<double>(likely.size.pixels()) * likely.rate.toDouble());
}

void Video::validate(const CSourceDescription& source, Errors& findings) const {
  if (!source.video) return;
  // True for None and also for a value that the table lacks, as both get the empty row. Returning
  // here spares the user further findings that would only be measured against that row.
  if (format().type == ImageType::None) {
    findings.push_back(finding(Finding::UnsupportedImageType, "UnsupportedImageTypeMsg"));
    return;
  }
  CVideoMediaEncoderSettings::validate(source, findings);
  // Puts the codec type before the other values of each message, so the message texts have to
  // expect it first.
  const auto require = [&](bool holds, std::string_view messageKey, auto... values) {
    if (!holds) {
      findings.push_back(
          finding(Finding::UnsupportedImageOption, messageKey, codecType(), values...));
    }
  };
  // Checks the depth in effect but reports the chosen one. A pixelDepth of 10 is a finding for
  // TIFF, yet not for JPEG, where the only depth applies anyway.
  require(allows(pixelDepths(), bitsPerComponent()), "UnsupportedImageDepthMsg", pixelDepth);
  require(allows(format().compressions, compression), "UnsupportedImageCompressionMsg");
  // PNG passes with 0 or with 16 colors, GIF fails with 0, and TIFF fails with anything but 0. A
  // palette of one color fails for each type.
  require(paletteSize == 0
              ? supportsNonIndexedColor()
              : supportsIndexedColor() && paletteSize >= 2 && paletteSize <= kLargestPalette,
          "UnsupportedImagePaletteMsg", paletteSize);
  require(!isAnimated || supportsAnimation(), "UnsupportedImageAnimationMsg");
}

const CFieldTable& CTIFFEncoderSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CEncoderSettings>();
  return table;
}

CTIFFEncoderSettings::CTIFFEncoderSettings() : CEncoderSettings(makeRef<Video>(), nullptr) {}

Strings CTIFFEncoderSettings::imageTypes() const {
  Strings names;
  for (const ImageFormat& format : imageFormats()) names.emplace_back(format.codec.name);
  return names;
}

Strings CTIFFEncoderSettings::outputFilesFor(const std::string& path) const {
  const Video& images = *stream();
  // Animation is tested first, since createsDirectory is on by default and has no bearing on a
  // single file. For "a/shot.png" the results are the path itself when animated, "a/shot" with a
  // folder, and otherwise "a/shot-000000.png", or "a/shot-0.png" without leading zeros.
  if (images.isAnimated) return {path};
  const std::string stem = platform::deletingPathExtension(path);
  if (images.createsDirectory) return {stem};
  return {platform::appendingPathExtension(stem + (images.addsLeadingZeros ? "-000000" : "-0"),
                                           platform::pathExtension(path))};
}

}  // namespace tramo
