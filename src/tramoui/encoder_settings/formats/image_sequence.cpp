#include <tramoui/encoder_settings/formats/image_sequence.h>
#include <tramoui/engine/tramo/encoders/formats/image_sequence.h>

namespace tramoui {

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
  imageTypes_ = read({}, [](const Sequence& sequence) { return sequence.imageTypes(); });
}

std::optional<std::string> Container::imageTypeStringForImageTypeCode(ImageType type) const {
  return read(std::nullopt, [&](const Sequence& sequence) {
    return sequence.stream()->copyImageTypeForImageTypeCode(type);
  });
}

ImageType Container::imageTypeCodeForImageTypeString(std::string_view name) const {
  return read(ImageType::None, [&](const Sequence& sequence) {
    return sequence.stream()->getImageTypeCodeForImageType(name);
  });
}

const Class& Stream::classInfo() {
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
  return read(ImageType::None, [](const Images& images) { return images.imageType(); });
}

void Stream::setImageType(ImageType type) {
  const auto change = changing("imageType");
  if (!engineRef<Images>()) return;
  edit([&](Images& images) {
    images.setImageType(type);
    if (const auto container = encoderSettings()) {
      container->setFilenameExtension(images.imageExtension());
    }
    resetUnsupportedColorSpace();
  });
}

bool Stream::createDirectory() const {
  return read(false, [](const Images& images) { return images.createsDirectory; });
}

void Stream::setCreateDirectory(bool creates) {
  edit("createDirectory", [&](Images& images) { images.createsDirectory = creates; });
}

bool Stream::addLeadingZeros() const {
  return read(false, [](const Images& images) { return images.addsLeadingZeros; });
}

void Stream::setAddLeadingZeros(bool adds) {
  edit("addLeadingZeros", [&](Images& images) { images.addsLeadingZeros = adds; });
}

bool Stream::supportsNonSquarePixels() const {
  return read(false, [](const Images& images) { return images.supportsNonSquarePixels; });
}

void Stream::setSupportsNonSquarePixels(bool supports) {
  edit("supportsNonSquarePixels",
       [&](Images& images) { images.supportsNonSquarePixels = supports; });
}

bool Stream::supportsCatalogImageSet() const {
  return read(false, [](const Images& images) { return images.supportsCatalogImageSet(); });
}

bool Stream::wantsCatalogImageSet() const {
  return read(false, [](const Images& images) { return images.wantsCatalogImageSet; });
}

void Stream::setWantsCatalogImageSet(bool wants) {
  edit("wantsCatalogImageSet", [&](Images& images) { images.wantsCatalogImageSet = wants; });
}

int32_t Stream::imagePixelDepth() const {
  return read(0, [](const Images& images) { return images.pixelDepth; });
}

void Stream::setImagePixelDepth(int32_t bits) {
  edit("imagePixelDepth", [&](Images& images) { images.pixelDepth = bits; });
}

int32_t Stream::imagePixelDepthResolved() const {
  return read(0, [](const Images& images) { return images.bitsPerComponent(); });
}

bool Stream::imagePixelDepthImplicit() const {
  return read(false, [](const Images& images) { return images.isPixelDepthImplicit(); });
}

bool Stream::imagePixelDepthAutomatic() const {
  return read(false, [](const Images& images) { return images.pixelDepth == 0; });
}

ImageCompression Stream::compressionMode() const {
  return read({}, [](const Images& images) { return images.compression; });
}

void Stream::setCompressionMode(ImageCompression mode) {
  edit("compressionMode", [&](Images& images) { images.compression = mode; });
}

bool Stream::compressionModeImplicit() const {
  return readOr(true, false,
                [](const Images& images) { return images.compressionModes().size() < 2; });
}

bool Stream::supportsAnimation() const {
  return read(false, [](const Images& images) { return images.supportsAnimation(); });
}

bool Stream::imageIsAnimated() const {
  return read(false, [](const Images& images) { return images.isAnimated; });
}

void Stream::setImageIsAnimated(bool isAnimated) {
  edit("imageIsAnimated", [&](Images& images) { images.isAnimated = isAnimated; });
}

int32_t Stream::animatedLoopCount() const {
  return read(0, [](const Images& images) { return images.loopCount; });
}

void Stream::setAnimatedLoopCount(int32_t count) {
  edit("animatedLoopCount", [&](Images& images) { images.loopCount = count; });
}

bool Stream::supportsIndexedColor() const {
  return read(false, [](const Images& images) { return images.supportsIndexedColor(); });
}

bool Stream::supportsNonIndexedColor() const {
  return read(false, [](const Images& images) { return images.supportsNonIndexedColor(); });
}

int32_t Stream::colorPaletteSize() const {
  return read(0, [](const Images& images) { return images.paletteSize; });
}

void Stream::setColorPaletteSize(int32_t colors) {
  edit("colorPaletteSize", [&](Images& images) { images.paletteSize = colors; });
}

int32_t Stream::colorPaletteType() const {
  return read(0, [](const Images& images) { return images.paletteType; });
}

void Stream::setColorPaletteType(int32_t type) {
  edit("colorPaletteType", [&](Images& images) { images.paletteType = type; });
}

int32_t Stream::colorDitheringType() const {
  return read(0, [](const Images& images) { return images.ditheringType; });
}

void Stream::setColorDitheringType(int32_t type) {
  edit("colorDitheringType", [&](Images& images) { images.ditheringType = type; });
}

}  // namespace tramoui
