/*
 * Exposes the engine's image sequence settings, where a movie becomes one file per frame or a
 * single animated image. The container keeps the list of image type names and converts between
 * names and codes by asking the engine's stream. The stream class passes most properties straight
 * to fields of the engine object. Choosing the image type is the exception: it reaches into the
 * container and the color space as well, and many other keys depend on it.
 */
#include <tramoui/encoder_settings/formats/image_sequence.h>
#include <tramoui/engine/tramo/encoders/formats/image_sequence.h>

namespace tramoui {

using namespace platform;

using Container = KRTIFFEncoderSettings;
using Stream = KRTIFFVideoMediaEncoderSettings;
using Sequence = tramo::CTIFFEncoderSettings;
using Images = tramo::CTIFFVideoMediaEncoderSettings;

const Class& Container::classInfo() {
  static const Class info = describe<Self, KREncoderSettings>("KRTIFFEncoderSettings")
                                .property("imageTypes", &Self::imageTypes);
  return info;
}

void Container::makeStreams(const tramo::CEncoderSettings& engine) {
  setVideoMediaEncoderSettings(Stream::initWithMediaEncoderSettingsRef(engine.video()));
  // The names are copied once, when the streams are made, and imageTypes() hands out a reference
  // to this copy.
  imageTypes_ = stored(&Sequence::imageTypes);
}

std::optional<std::string> Container::imageTypeStringForImageTypeCode(ImageType type) const {
  // The outer nullopt is the fallback when there are no engine settings.
  return read(std::nullopt, [&](const Sequence& sequence) {
    return sequence.stream()->copyImageTypeForImageTypeCode(type);
  });
}

ImageType Container::imageTypeCodeForImageTypeString(std::string_view name) const {
  // None is the fallback here, so a caller cannot tell an absent engine object from a type that is
  // really None.
  return read(ImageType::None, [&](const Sequence& sequence) {
    return sequence.stream()->getImageTypeCodeForImageType(name);
  });
}

const Class& Stream::classInfo() {
  // Two keys drive most of this table. A change of imageType touches depth, compression, palette
  // and animation, while imageIsAnimated touches the options for separate files and the depth.
  // imageIsIndexedColor has no storage of its own and follows colorPaletteSize, so both that key
  // and imageType are listed for it.
  static const Class info =
      describe<Self, KRVideoMediaEncoderSettings>("KRTIFFVideoMediaEncoderSettings")
          .property("imageType", &Self::imageType, &Self::setImageType)
          .property("createDirectory", &Self::createDirectory, &Self::setCreateDirectory)
          .property("addLeadingZeros", &Self::addLeadingZeros, &Self::setAddLeadingZeros)
          .property("supportsNonSquarePixels", &Self::supportsNonSquarePixels,
                    &Self::setSupportsNonSquarePixels)
          .property("supportsCatalogImageSet", &Self::supportsCatalogImageSet)
          .property("wantsCatalogImageSet", &Self::wantsCatalogImageSet,
                    &Self::setWantsCatalogImageSet)
          .property("imagePixelDepth", &Self::imagePixelDepth, &Self::setImagePixelDepth)
          .property("imagePixelDepthResolved", &Self::imagePixelDepthResolved)
          .property("imagePixelDepthImplicit", &Self::imagePixelDepthImplicit)
          .property("imagePixelDepthAutomatic", &Self::imagePixelDepthAutomatic)
          .property("compressionMode", &Self::compressionMode, &Self::setCompressionMode)
          .property("compressionModeImplicit", &Self::compressionModeImplicit)
          .property("supportsAnimation", &Self::supportsAnimation)
          .property("imageIsAnimated", &Self::imageIsAnimated, &Self::setImageIsAnimated)
          .property("animatedLoopCount", &Self::animatedLoopCount, &Self::setAnimatedLoopCount)
          .property("supportsIndexedColor", &Self::supportsIndexedColor)
          .property("supportsNonIndexedColor", &Self::supportsNonIndexedColor)
          .property("imageIsIndexedColor", &Self::imageIsIndexedColor)
          .property("colorPaletteSize", &Self::colorPaletteSize, &Self::setColorPaletteSize)
          .property("colorPaletteType", &Self::colorPaletteType, &Self::setColorPaletteType)
          .property("colorDitheringType", &Self::colorDitheringType, &Self::setColorDitheringType)
          .affectedBy({"createDirectory", "addLeadingZeros", "wantsCatalogImageSet"},
                      {"imageIsAnimated"})
          .affectedBy({"imagePixelDepth", "imagePixelDepthResolved", "imagePixelDepthImplicit",
                       "imagePixelDepthAutomatic"},
                      {"imageIsAnimated", "imageType"})
          .affectedBy("imagePixelDepthAutomatic", {"imagePixelDepth"})
          .affectedBy({"supportsAnimation", "imageIsAnimated", "supportsCatalogImageSet",
                       "compressionMode", "compressionModeImplicit", "colorPaletteSize"},
                      {"imageType"})
          .affectedBy({"imageIsIndexedColor", "colorPaletteType", "colorDitheringType"},
                      {"imageType", "colorPaletteSize"});
  return info;
}

CSharedObjectRef<Images> Stream::TIFFVideoMediaEncoderSettingsRef() const {
  return engineRef<Images>();
}

ImageType Stream::imageType() const {
  return stored(&Images::imageType, ImageType::None);
}

void Stream::setImageType(ImageType type) {
  // The change is opened before the engine check, so it covers the key even when the method
  // returns early.
  const auto change = changing("imageType");
  if (!engineRef<Images>()) return;
  edit([&](Images& images) {
    // The type goes in first because the steps below depend on it: the extension is asked of the
    // images after they have the new type, and the color space is judged against that type.
    images.setImageType(type);
    // A stream need not belong to a container; without one there is no filename extension to bring
    // up to date.
    if (const auto container = encoderSettings()) {
      container->setFilenameExtension(images.imageExtension());
    }
    // This stays inside the edit so that the type, the extension and the color space move together
    // as one change.
    resetUnsupportedColorSpace();
  });
}

bool Stream::createDirectory() const {
  return stored(&Images::createsDirectory, false);
}

void Stream::setCreateDirectory(bool creates) {
  store("createDirectory", &Images::createsDirectory, creates);
}

bool Stream::addLeadingZeros() const {
  return stored(&Images::addsLeadingZeros, false);
}

void Stream::setAddLeadingZeros(bool adds) {
  store("addLeadingZeros", &Images::addsLeadingZeros, adds);
}

bool Stream::supportsNonSquarePixels() const {
  // Images is named explicitly here and in the setter. For a member inherited from a base class,
  // the expression &Images::member has the base's pointer type, and the compiler could not deduce
  // Images from it.
  return stored<Images>(&Images::supportsNonSquarePixels, false);
}

void Stream::setSupportsNonSquarePixels(bool supports) {
  store<Images>("supportsNonSquarePixels", &Images::supportsNonSquarePixels, supports);
}

bool Stream::supportsCatalogImageSet() const {
  return stored(&Images::supportsCatalogImageSet, false);
}

bool Stream::wantsCatalogImageSet() const {
  return stored(&Images::wantsCatalogImageSet, false);
}

void Stream::setWantsCatalogImageSet(bool wants) {
  store("wantsCatalogImageSet", &Images::wantsCatalogImageSet, wants);
}

int32_t Stream::imagePixelDepth() const {
  // This is the stored request, where 0 stands for automatic. Use imagePixelDepthResolved for the
  // depth that applies; codecBitDepth does so too.
  return stored(&Images::pixelDepth, 0);
}

void Stream::setImagePixelDepth(int32_t bits) {
  store("imagePixelDepth", &Images::pixelDepth, bits);
}

int32_t Stream::imagePixelDepthResolved() const {
  // Reads the engine's bits per component, so it can give a real depth while the stored request is
  // 0.
  return stored(&Images::bitsPerComponent, 0);
}

bool Stream::imagePixelDepthImplicit() const {
  return stored(&Images::isPixelDepthImplicit, false);
}

bool Stream::imagePixelDepthAutomatic() const {
  // With no engine settings this is false, although imagePixelDepth then falls back to 0.
  // Comparing that getter with 0 is therefore not the same test.
  return read(false, [](const Images& images) { return images.pixelDepth == 0; });
}

ImageCompression Stream::compressionMode() const {
  return stored(&Images::compression);
}

void Stream::setCompressionMode(ImageCompression mode) {
  store("compressionMode", &Images::compression, mode);
}

bool Stream::compressionModeImplicit() const {
  // The mode is implicit when there is nothing to choose: an empty list or a single mode gives
  // true, two or more give false.
  return readOr(true, false,
                [](const Images& images) { return images.compressionModes().size() < 2; });
}

bool Stream::supportsAnimation() const {
  return stored(&Images::supportsAnimation, false);
}

bool Stream::imageIsAnimated() const {
  // Read apart from supportsAnimation: that one tells what the image type can do, this one what
  // has been asked for.
  return stored(&Images::isAnimated, false);
}

void Stream::setImageIsAnimated(bool isAnimated) {
  store("imageIsAnimated", &Images::isAnimated, isAnimated);
}

int32_t Stream::animatedLoopCount() const {
  return stored(&Images::loopCount, 0);
}

void Stream::setAnimatedLoopCount(int32_t count) {
  store("animatedLoopCount", &Images::loopCount, count);
}

bool Stream::supportsIndexedColor() const {
  return stored(&Images::supportsIndexedColor, false);
}

bool Stream::supportsNonIndexedColor() const {
  return stored(&Images::supportsNonIndexedColor, false);
}

int32_t Stream::colorPaletteSize() const {
  return stored(&Images::paletteSize, 0);
}

void Stream::setColorPaletteSize(int32_t colors) {
  // The size doubles as the switch for indexed color. Storing 256 makes imageIsIndexedColor true,
  // and storing 0 makes it false.
  store("colorPaletteSize", &Images::paletteSize, colors);
}

int32_t Stream::colorPaletteType() const {
  return stored(&Images::paletteType, 0);
}

void Stream::setColorPaletteType(int32_t type) {
  store("colorPaletteType", &Images::paletteType, type);
}

int32_t Stream::colorDitheringType() const {
  return stored(&Images::ditheringType, 0);
}

void Stream::setColorDitheringType(int32_t type) {
  // Like the palette type, this goes to the engine as a plain number, with no conversion or range
  // check on the way.
  store("colorDitheringType", &Images::ditheringType, type);
}

}  // namespace tramoui
