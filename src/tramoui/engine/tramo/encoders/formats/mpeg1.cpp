/*
 * Supplies the MPEG-1 codec row, the highest bit rate and a file extension that follows from the
 * enabled streams.
 */
#include <tramoui/engine/tramo/encoders/formats/mpeg1.h>
#include <tramoui/engine/tramo/encoders/frame_rates.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {

const CFieldTable& CMPEGAudioMediaEncoderSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CAudioMediaEncoderSettings>();
  return table;
}

const CFieldTable& CMPEG1VideoMediaEncoderSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CVideoMediaEncoderSettings>();
  return table;
}

const VideoCodec& CMPEG1VideoMediaEncoderSettings::videoCodec() const {
  // The row lists no formats, so maxSize and the standard rates set the bounds. 4095 is the most
  // that the 12 bits for width and height in the sequence header can hold. Being static, the row
  // outlives the returned reference.
  static const VideoCodec codec{.code = ustrel::fourCharCode("mp1v"),
                                .name = "MPEG-1",
                                .gamut = VideoCodec::Gamut::Broadcast,
                                .features = VideoCodec::kNonSquarePixels | VideoCodec::kBitRate,
                                .maxSize = {4095, 4095},
                                .rates = rates::standard(),
                                .bitsPerPixel = 0.3};
  return codec;
}

// The sequence header has 18 bits for it, in units of 400.
int64_t CMPEG1VideoMediaEncoderSettings::maxBitRate() const {
  // This is 262'140 units of 400, just below the 262'143 that 18 bits can count.
  return 104'856'000;
}

const CFieldTable& CMPEG1EncoderSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CEncoderSettings>();
  return table;
}

CMPEG1EncoderSettings::CMPEG1EncoderSettings()
    : CEncoderSettings(makeRef<CMPEG1VideoMediaEncoderSettings>(),
                       makeRef<CMPEGAudioMediaEncoderSettings>()) {}

CStringRef CMPEG1EncoderSettings::defaultExtension() const {
  // Both streams are tested for first, since the test for sound alone would also hold for a file
  // with picture and sound.
  if (isMediaEnabled(MediaMask::AudioVideo)) return "mpg";
  return isMediaEnabled(MediaMask::Audio) ? "mp2" : "m1v";
}

}  // namespace tramo
