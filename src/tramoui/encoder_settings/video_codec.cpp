// A video stream's codec, and its HDR, cinematic and stereoscopic choices.

#include <tramoui/encoder_settings/video_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime_video.h>

namespace tramoui {

using namespace platform;

namespace {

using Stream = KRVideoMediaEncoderSettings;
using Video = tramo::CVideoMediaEncoderSettings;
using Movie = tramo::CQTVideoMediaEncoderSettings;

void logNoCodecCode(const Object& stream) {
  logFormat("%@ Calling codec4cc methods on video media encoder settings that don't support it ",
            stream.className());
}

}  // namespace

// Asks in order: a movie stream keeps its codec as a string, some other formats have a numeric
// code, and the rest have neither, which is logged. A code of zero means no codec and gives an
// empty result, not a string of four zero bytes.
std::optional<std::string> Stream::codec4cc() const {
  if (engineRef<Movie>()) {
    return stored(&Movie::codecString, std::nullopt);
  }
  if (!hasCodecCode()) {
    logNoCodecCode(*this);
    return std::nullopt;
  }
  const uint32_t code = stored(&Video::codecCode, 0);
  return code ? std::optional(ustrel::CString::createFrom4CharCode(code)) : std::nullopt;
}

void Stream::setCodec4cc(const std::optional<std::string>& code) {
  // Declared before the open edit and so destroyed after it: the edit closes first, then the
  // change ends.
  const auto change = changing("codec4cc");
  const OpenEdit open(*this);
  if (engineRef<Movie>()) {
    // A null code leaves the movie's codec as it is.
    if (code) write([&](Movie& movie) { movie.setCodecString(code); });
  } else if (hasCodecCode()) {
    // These formats choose their codec by name.
    resetUnsupportedColorSpace();
  } else {
    logNoCodecCode(*this);
  }
}

bool Stream::hasCodecCode() const {
  // The engine object can be absent, hence the null test before the call.
  const Video* video = videoMediaEncoderSettingsRef().get();
  return video && video->hasCodecCode();
}

uint32_t Stream::codec4ccValue() const {
  return ustrel::fourCharCode(codec4cc().value_or(""));
}

int32_t Stream::codecBitDepth() const {
  // A movie stream answers from its own settings, with 8 as the fallback; for other streams the
  // depth is worked out from the codec code.
  if (engineRef<Movie>()) {
    return stored<Movie>(&Movie::bitsPerComponent, 8);
  }
  return tramo::CRenderBuffer::getBitsPerComponentForCodec(codec4ccValue());
}

std::optional<Dictionary> Stream::codecProperties() const {
  return stored(&Movie::codecProperties, std::nullopt);
}

void Stream::setCodecProperties(const Dictionary& properties) {
  // The properties and the mark that they were edited are set within one edit, so they change
  // together.
  edit("codecProperties", [&](Movie& movie) {
    movie.setCodecProperties(properties);
    movie.areCodecPropertiesEdited = true;
  });
}

// Takes one of three ways. "codec4cc" goes straight to the base class; a path starting with
// "codecProperties.ProfileLevel" is stored through the engine's own setter; other paths starting
// with "codecProperties" go to the base class inside an open edit. The profile test must precede
// the general case, which would otherwise take it.
void Stream::setValueForKeyPath(const Value& value, std::string_view keyPath) {
  if (!keyPath.starts_with("codecProperties")) return Object::setValueForKeyPath(value, keyPath);
  if (keyPath.starts_with("codecProperties.ProfileLevel")) {
    store("codecProperties", &Movie::setProfileLevel, value);
    return;
  }
  const OpenEdit open(*this);
  Object::setValueForKeyPath(value, keyPath);
}

std::optional<Dictionary> Stream::codecPropertyDescriptions() const {
  return stored(&Movie::codecPropertyDescriptions, std::nullopt);
}

std::optional<std::vector<DolbyVisionFormat>> Stream::supportedDolbyVisionFormats() const {
  return stored(&Movie::allowedDolbyVisionFormats, std::nullopt);
}

DolbyVisionFormat Stream::dolbyVisionFormat() const {
  return stored(&Movie::dolbyVisionFormat);
}

void Stream::setDolbyVisionFormat(DolbyVisionFormat format) {
  store("dolbyVisionFormat", &Movie::dolbyVisionFormat, format);
}

bool Stream::canRenderCinematicVideo() const {
  return stored(&Video::canRenderCinematicVideo, false);
}

bool Stream::supportsCinematicVideoOutput() const {
  return stored(&Video::supportsCinematicVideoOutput, false);
}

CinematicMode Stream::cinematicVideoMode() const {
  return stored(&Video::cinematicMode);
}

void Stream::setCinematicVideoMode(CinematicMode mode) {
  store("cinematicVideoMode", &Video::cinematicMode, mode);
}

StereoscopicPurpose Stream::stereoscopicPurpose() const {
  return read(StereoscopicPurpose::Automatic, [](const Video& video) {
    const auto purposes = video.purposes();
    // A single purpose counts as a choice only while the automatic flag is off; none or several
    // read as automatic.
    return video.isPurposeAutomatic || purposes.size() != 1
               ? StereoscopicPurpose::Automatic
               : static_cast<StereoscopicPurpose>(purposes[0]);
  });
}

void Stream::setStereoscopicPurpose(StereoscopicPurpose purpose) {
  using enum StereoscopicPurpose;
  const auto change = changing("stereoscopicPurpose");
  // Other values are logged and not stored, which also keeps them away from the cast below.
  if (purpose != LeftEye && purpose != RightEye && purpose != Automatic) {
    return logFormat("setStereoscopicPurpose: invalid parameter: %d", purpose);
  }
  if (!videoMediaEncoderSettingsRef()) return;
  edit([&](Video& video) {
    video.isPurposeAutomatic = purpose == Automatic;
    // The cast needs both enums to give the eyes the same numbers. Choosing automatic only raises
    // the flag and leaves the engine's purposes as they are.
    if (!video.isPurposeAutomatic) video.setPurposes({static_cast<Video::Purpose>(purpose)});
  });
}

// The counterpart of stereoscopicPurpose: it answers only while the flag is on and there is a job.
// With several purposes it takes the first, where the other method would say automatic.
StereoscopicPurpose Stream::autoSelectedPurpose() const {
  if (!hasJob()) return StereoscopicPurpose::Automatic;
  return read(StereoscopicPurpose::Automatic, [](const Video& video) {
    const auto purposes = video.purposes();
    return !video.isPurposeAutomatic || purposes.empty()
               ? StereoscopicPurpose::Automatic
               : static_cast<StereoscopicPurpose>(purposes[0]);
  });
}

}  // namespace tramoui
