/*
 * Describes a video stream's properties to key-based access, and gives the class its factory and
 * the small helpers that its other methods build on. The static description ties each key to a
 * getter and, where the value can be written, to a setter and often a validator; it also records
 * which keys have to be announced when another one changes. Engine data is reached through a typed
 * reference to the stream's own engine object. Everything above the stream is found by walking
 * from its container to the setting and then to the job, and each step of that walk may come up
 * empty.
 */
#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/frame_rate.h>
#include <tramoui/encoder_settings/rect.h>
#include <tramoui/encoder_settings/video_dimensions.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/encoder_settings.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>
#include <tramoui/settings/setting.h>

namespace tramoui {

using namespace platform;

using Video = tramo::CVideoMediaEncoderSettings;

// Keys are plain strings, so the compiler checks the member pointers but not the names: a
// misspelled key in a validator or a dependency still builds. A key that is given a getter alone
// cannot be written through its entry, as with "maxWidth" or "actualColorSpace". Many of the
// members are virtual, and a call through a pointer to a virtual member reaches the override of
// the object at hand, so a subclass that overrides setWidth() or codec4cc() is served by the
// entries below. The setter of "codecProperties" is private and can be named here only because
// this is a member function.
const Class& KRVideoMediaEncoderSettings::classInfo() {
  // In affectedBy() the dependent keys come first and the keys they follow second. A change of
  // "codec4cc", for example, touches "multiPassPossible", "maxWidth" and "dolbyVisionFormat",
  // which all name it in their second list. Some links run both ways, as between "videoDimensions"
  // and "width" with "height", because a write on either side alters what the other reads. A
  // dependency may name a property that is registered further down, as the one of
  // "pixelAspectRatio" on "rotation" does. Dotted keys start at this stream and climb through its
  // container, so a new job on the setting also reaches "cameraLUT" and "video360MetadataMode".
  static const Class info =
      describe<Self, KRMediaEncoderSettings>("KRVideoMediaEncoderSettings")
          // Frame size and orientation.
          .property("width", &Self::width, &Self::setWidth)
          .validator("width", &Self::validateWidth)
          .property("height", &Self::height, &Self::setHeight)
          .validator("height", &Self::validateHeight)
          .property("maxWidth", &Self::maxWidth)
          .property("maxHeight", &Self::maxHeight)
          .property("videoDimensions", &Self::videoDimensions, &Self::setVideoDimensions)
          .property("potentialVideoDimensions", &Self::potentialVideoDimensions)
          .property("supportedVideoDimensions", &Self::supportedVideoDimensions)
          .property("videoDimensionsImplicit", &Self::videoDimensionsImplicit)
          .property("videoDimensionsAutomatic", &Self::videoDimensionsAutomatic)
          .property("sourceVideoDimensions", &Self::sourceVideoDimensions)
          .property("percentOfSource", &Self::percentOfSource)
          .property("rotation", &Self::rotation, &Self::setRotation)
          .property("flip", &Self::flip, &Self::setFlip)
          .affectedBy({"width", "height"}, {"videoDimensions"})
          .affectedBy("videoDimensions", {"width", "height"})
          .affectedBy("potentialVideoDimensions", {"videoDimensions", "rotation"})
          // A source on its side has another shape, which an automatic ratio follows.
          .affectedBy("pixelAspectRatio", {"rotation"})
          .affectedBy("videoDimensionsAutomatic", {"videoDimensions", "potentialVideoDimensions"})

          // Pixel aspect ratio and frame rate.
          .property("pixelAspectRatio", &Self::pixelAspectRatio, &Self::setPixelAspectRatio)
          .validator("pixelAspectRatio", &Self::validatePixelAspectRatio)
          .property("automaticPixelAspectRatio", &Self::automaticPixelAspectRatio,
                    &Self::setAutomaticPixelAspectRatio)
          .property("supportsArbitraryPixelAspectRatio", &Self::supportsArbitraryPixelAspectRatio)
          .property("pixelAspectRatioMutable", &Self::pixelAspectRatioMutable)
          .property("frameRate", &Self::frameRate, &Self::setFrameRate)
          .property("potentialFrameRate", &Self::potentialFrameRate)
          .property("supportedFrameRates", &Self::supportedFrameRates)
          .property("frameRateImplicit", &Self::frameRateImplicit)
          .property("frameRateAutomatic", &Self::frameRateAutomatic)
          .affectedBy({"pixelAspectRatio", "pixelAspectRatioMutable"}, {"videoDimensions"})
          .affectedBy("automaticPixelAspectRatio", {"pixelAspectRatio"})
          .affectedBy("supportsArbitraryPixelAspectRatio",
                      {"pixelAspectRatio", "automaticPixelAspectRatio"})
          .affectedBy("frameRateAutomatic", {"frameRate", "potentialFrameRate"})

          // Cropping and padding.
          .property("cropping", &Self::cropping, &Self::setCropping)
          .property("croppingTop", &Self::croppingTop, &Self::setCroppingTop)
          .validator("croppingTop", &Self::validateCroppingTop)
          .property("croppingLeft", &Self::croppingLeft, &Self::setCroppingLeft)
          .validator("croppingLeft", &Self::validateCroppingLeft)
          .property("croppingBottom", &Self::croppingBottom, &Self::setCroppingBottom)
          .validator("croppingBottom", &Self::validateCroppingBottom)
          .property("croppingRight", &Self::croppingRight, &Self::setCroppingRight)
          .validator("croppingRight", &Self::validateCroppingRight)
          .property("automaticCropping", &Self::automaticCropping)
          .property("automaticCroppingAspectRatio", &Self::automaticCroppingAspectRatio,
                    &Self::setAutomaticCroppingAspectRatio)
          .validator("automaticCroppingAspectRatio", &Self::validateAutomaticCroppingAspectRatio)
          .property("padding", &Self::padding, &Self::setPadding)
          .property("paddingTop", &Self::paddingTop, &Self::setPaddingTop)
          .validator("paddingTop", &Self::validatePaddingTop)
          .property("paddingLeft", &Self::paddingLeft, &Self::setPaddingLeft)
          .validator("paddingLeft", &Self::validatePaddingLeft)
          .property("paddingBottom", &Self::paddingBottom, &Self::setPaddingBottom)
          .validator("paddingBottom", &Self::validatePaddingBottom)
          .property("paddingRight", &Self::paddingRight, &Self::setPaddingRight)
          .validator("paddingRight", &Self::validatePaddingRight)
          .property("supportsPadding", &Self::supportsPadding)
          .property("automaticPadding", &Self::automaticPadding)
          .property("autoPaddingType", &Self::autoPaddingType, &Self::setAutoPaddingType)
          .affectedBy("padding", {"paddingTop", "paddingBottom", "paddingLeft", "paddingRight",
                                  "autoPaddingType", "videoDimensions"})
          .affectedBy({"paddingTop", "paddingLeft", "paddingRight", "paddingBottom"},
                      {"padding", "autoPaddingType"})

          // Color, camera log and 360-degree metadata.
          .property("colorSpace", &Self::colorSpace, &Self::setColorSpace)
          .property("colorSpaceAutomatic", &Self::colorSpaceAutomatic)
          .property("colorSpaceImplicit", &Self::colorSpaceImplicit)
          .property("actualColorSpace", &Self::actualColorSpace)
          .property("supportedColorSpaces", &Self::supportedColorSpaces)
          .property("isCurrentColorSpaceValid", &Self::isCurrentColorSpaceValid)
          .property("rawToLog", &Self::rawToLog, &Self::setRawToLog)
          .property("actualRawToLog", &Self::actualRawToLog)
          .property("rawToLogMutable", &Self::rawToLogMutable)
          .property("rawToLogAutomatic", &Self::rawToLogAutomatic)
          .property("supportedRawToLogColorSpaces", &Self::supportedRawToLogColorSpaces)
          .property("cameraLUT", &Self::cameraLUT, &Self::setCameraLUT)
          .property("actualCameraLUT", &Self::actualCameraLUT)
          .property("cameraLUTMutable", &Self::cameraLUTMutable)
          .property("cameraLUTAutomatic", &Self::cameraLUTAutomatic)
          .property("supportedCameraLUTColorSpaces", &Self::supportedCameraLUTColorSpaces)
          .property("supports360Metadata", &Self::supports360Metadata)
          .property("video360MetadataMode", &Self::video360MetadataMode,
                    &Self::setVideo360MetadataMode)
          .property("resolved360MetadataMode", &Self::resolved360MetadataMode)
          .property("autoAcquired360MetadataModeName", &Self::autoAcquired360MetadataModeName)
          .property("autoAcquired360Mode", &Self::autoAcquired360Mode)
          .affectedBy("colorSpace", {"dolbyVisionFormat"})
          .affectedBy({"colorSpaceAutomatic", "actualColorSpace"}, {"colorSpace"})
          .affectedBy({"rawToLogAutomatic", "actualRawToLog"}, {"rawToLog"})
          .affectedBy("cameraLUTAutomatic", {"cameraLUT", "rawToLog"})
          .affectedBy(
              {"cameraLUT", "cameraLUTMutable", "actualCameraLUT"},
              {"encoderSettings.setting.job", "encoderSettings.setting.job.cameraLog", "rawToLog"})
          .affectedBy(
              {"video360MetadataMode", "autoAcquired360MetadataModeName", "autoAcquired360Mode"},
              {"encoderSettings.setting.job", "encoderSettings.setting.job.video360Metadata"})

          // Frame controls.
          .property("supportsFrameControls", &Self::supportsFrameControls)
          .property("resizingQuality", &Self::resizingQuality, &Self::setResizingQuality)
          .property("deinterlacingQuality", &Self::deinterlacingQuality,
                    &Self::setDeinterlacingQuality)
          .property("isDeinterlacingInverseTelecine", &Self::isDeinterlacingInverseTelecine)
          .property("rateConversionQuality", &Self::rateConversionQuality,
                    &Self::setRateConversionQuality)
          .property("temporalConversionQuality", &Self::temporalConversionQuality,
                    &Self::setTemporalConversionQuality)
          .property("fieldDominance", &Self::fieldDominance, &Self::setFieldDominance)
          .property("fieldDominanceAutomatic", &Self::fieldDominanceAutomatic,
                    &Self::setFieldDominanceAutomatic)
          .property("fieldDominanceMutable", &Self::fieldDominanceMutable)
          .property("fieldDominanceMenuItemSaSEnabled", &Self::fieldDominanceMenuItemSaSEnabled)
          .property("fieldDominanceMenuItemProgressiveEnabled",
                    &Self::fieldDominanceMenuItemProgressiveEnabled)
          .property("fieldDominanceMenuItemTopFieldEnabled",
                    &Self::fieldDominanceMenuItemTopFieldEnabled)
          .property("fieldDominanceMenuItemBottomFieldEnabled",
                    &Self::fieldDominanceMenuItemBottomFieldEnabled)
          .property("ditheringSetting", &Self::ditheringSetting, &Self::setDitheringSetting)
          .property("adaptiveDetails", &Self::adaptiveDetails, &Self::setAdaptiveDetails)
          .property("antialiasingLevel", &Self::antialiasingLevel, &Self::setAntialiasingLevel)
          .validator("antialiasingLevel", &Self::validateAntialiasingLevel)
          .property("detailLevel", &Self::detailLevel, &Self::setDetailLevel)
          .validator("detailLevel", &Self::validateDetailLevel)
          .property("multiPassPossible", &Self::multiPassPossible)
          .property("multiPass", &Self::multiPass, &Self::setMultiPass)
          .affectedBy({"resizingQuality", "adaptiveDetails", "antialiasingLevel", "detailLevel"},
                      {"deinterlacingQuality"})
          .affectedBy("fieldDominance",
                      {"codec4cc", "multiPass", "deinterlacingQuality", "frameRate"})
          .affectedBy({"fieldDominanceMutable", "fieldDominanceAutomatic"},
                      {"codec4cc", "multiPass"})
          .affectedBy({"isDeinterlacingInverseTelecine", "rateConversionQuality"},
                      {"deinterlacingQuality", "temporalConversionQuality"})
          .affectedBy("multiPassPossible", {"codec4cc"})
          .affectedBy("multiPass", {"codec4cc", "fieldDominance"})

          // Codec, HDR, cinematic and stereoscopic video.
          .property("codec4cc", &Self::codec4cc, &Self::setCodec4cc)
          .property("codec4ccValue", &Self::codec4ccValue)
          .property("codecBitDepth", &Self::codecBitDepth)
          .property("codecProperties", &Self::codecProperties, &Self::setCodecProperties)
          .property("codecPropertyDescriptions", &Self::codecPropertyDescriptions)
          .property("supportedDolbyVisionFormats", &Self::supportedDolbyVisionFormats)
          .property("dolbyVisionFormat", &Self::dolbyVisionFormat, &Self::setDolbyVisionFormat)
          .property("canRenderCinematicVideo", &Self::canRenderCinematicVideo)
          .property("supportsCinematicVideoOutput", &Self::supportsCinematicVideoOutput)
          .property("cinematicVideoMode", &Self::cinematicVideoMode, &Self::setCinematicVideoMode)
          .property("stereoscopicPurpose", &Self::stereoscopicPurpose,
                    &Self::setStereoscopicPurpose)
          .property("autoSelectedPurpose", &Self::autoSelectedPurpose)
          .affectedBy(
              {"codecProperties", "codecPropertyDescriptions", "codec4ccValue", "codecBitDepth",
               "supportedColorSpaces", "maxWidth", "maxHeight", "supportsCinematicVideoOutput"},
              {"codec4cc"})
          .affectedBy({"supportedDolbyVisionFormats", "dolbyVisionFormat"},
                      {"codec4cc", "colorSpace"})
          .affectedBy("cinematicVideoMode", {"encoderSettings.videoPassThroughEnabled"})
          .affectedBy("autoSelectedPurpose", {"stereoscopicPurpose"})

          // What only some formats have.
          .property("isDropFrame", &Self::isDropFrame, &Self::setIsDropFrame)
          .property("movieAspectRatioSum", &Self::movieAspectRatioSum)
          .property("videoCodecName", &Self::videoCodecName)
          .property("isHEVCEncodingSupported", &Self::isHEVCEncodingSupported);
  // The table is built during the first call and then shared by all instances, so nothing in it
  // may depend on the state of one stream. The reference stays usable until static objects are
  // destroyed at exit. A getter whose result comes to depend on another property needs a matching
  // dependency above, or observers of its key would keep showing the old value.
  return info;
}

// The constructor is protected, so outside code gets a stream from a factory such as this one.
// Each call makes a new engine object, and two streams made here therefore share no settings.
std::shared_ptr<KRVideoMediaEncoderSettings> KRVideoMediaEncoderSettings::init() {
  // makeRef() needs the complete engine class, which the header only declares in advance; that is
  // why this body stands here, where the engine's own header is included.
  return initWithMediaEncoderSettingsRef(ustrel::makeRef<Video>());
}

// Narrows the engine object that the base class holds to the video type. The result can be empty,
// so a caller has to test it before reading through it.
CSharedObjectRef<Video> KRVideoMediaEncoderSettings::videoMediaEncoderSettingsRef() const {
  return engineRef<Video>();
}

// The text is looked up by its key at each call and not stored. It is meant for display, so code
// that has to tell stream kinds apart should not compare it.
std::string KRVideoMediaEncoderSettings::streamTag() const {
  return localizedString("VideoStreamLabel");
}

// The proposal is both input and output: whoever runs the validator passes on what is left in it.
// With a current value of 24, a null proposal comes back as 24, while a proposal of 30 stays 30.
// If the current value is null too, the proposal stays null and is accepted all the same.
bool KRVideoMediaEncoderSettings::keepIfCleared(Value& proposal, const Value& current) {
  // Only null is replaced. Neither the type nor the range of a proposal is looked at, so a field
  // with limits needs checks of its own besides this helper.
  if (proposal.isNull()) proposal = current;
  // Acceptance is unconditional, which is why there is no error parameter to fill in.
  return true;
}

// Hands out the container's engine object under its general interface, and containerRef() then
// narrows it to the engine class that a caller asks for. That template converts the result without
// testing it first, so a stream outside a container must yield an empty reference here and not
// fail.
CSharedObjectRef<ustrel::IXMLObject> KRVideoMediaEncoderSettings::anyContainerRef() const {
  // One lookup is kept in a local, so that the test and the call below work on the same object.
  const auto container = encoderSettings();
  return container ? container->encoderSettingsRef() : nullptr;
}

// Climbs two levels, from stream to container to setting. Null means that there is no container,
// or that the container has no setting to give. The dotted keys in classInfo() spell out the same
// route as "encoderSettings.setting", so the two have to stay in step if the route changes.
std::shared_ptr<Setting> KRVideoMediaEncoderSettings::owningSetting() const {
  const auto container = encoderSettings();
  // The setting is returned as a shared pointer, which keeps it alive for as long as the caller
  // holds the result.
  return container ? container->setting() : nullptr;
}

// Tells whether the whole chain of container, setting and job is there; a gap at any level gives
// false. A true answer speaks for the job alone and not for its source, which code that resolves
// automatic values still has to check.
bool KRVideoMediaEncoderSettings::hasJob() const {
  const auto setting = owningSetting();
  // The order matters: job() may be called only once the setting is known to exist.
  return setting && setting->job();
}

}  // namespace tramoui
