/*
 * Describes H.264 video for discs, with rates bounded by the stream usage. The usage selects the
 * constraints and the disc video base class applies them, so the rates have to be fitted again
 * whenever the usage changes. The outer settings hold this one stream and no audio.
 */
#include <tramoui/engine/tramo/encoders/codec_families.h>
#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/encoders/formats/h264_stream.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {

using Video = CH264StreamVideoMediaEncoderSettings;

const CFieldTable& Video::fields() {
  static const CFieldTable table =
      ustrel::fieldsOf<Self, CDiscVideoMediaEncoderSettings>().field("usage", &Self::usage_);
  return table;
}

Video::CH264StreamVideoMediaEncoderSettings() {
  // Set here rather than in the base class, because the setters can call bitRateConstraints(),
  // which is pure virtual there. The average stays at 15, being below the peak.
  setAverageMBPS(15);
  setMaxMBPS(25);
}

void Video::setStreamUsage(H264StreamUsage usage) {
  usage_ = usage;
  // Going from BluRay to AVCHD with manual rates of 15 and 25 keeps the average and lowers the
  // peak to 17.
  ensureVideoBitRatesMakeSense();
}

const VideoCodec& Video::videoCodec() const {
  using enum VideoCodec::Feature;
  static const VideoCodec codec{.code = kCodecH264,
                                .name = "H.264",
                                .gamut = VideoCodec::Gamut::Broadcast,
                                .features = kInterlacing | kNonSquarePixels | kBitRate | kMultiPass,
                                .maxSize = {1920, 1080},
                                .bitsPerPixel = 0.27,
                                .formats = bluRayFormats()};
  return codec;
}

// Both leave room for sound within what the disc delivers: 40 and 18 megabits per second.
Video::BitRateConstraints Video::bitRateConstraints() const {
  // A usage that is neither of the two gets the wider ranges; validate() reports it and still runs
  // the base checks against these.
  return usage_ == H264StreamUsage::AVCHD ? BitRateConstraints{5, 6, 15, 17}
                                          : BitRateConstraints{5, 6, 30, 35};
}

void Video::validate(const CSourceDescription& source, Errors& findings) const {
  if (usage_ != H264StreamUsage::BluRay && usage_ != H264StreamUsage::AVCHD) {
    findings.push_back(finding(Finding::UnknownStreamUsage, "UnknownStreamUsageMsg"));
  }
  CDiscVideoMediaEncoderSettings::validate(source, findings);
}

const CFieldTable& CH264StreamEncoderSettings::fields() {
  static const CFieldTable table =
      ustrel::fieldsOf<Self, CEncoderSettings>().field("usageMutable", &Self::isStreamUsageMutable);
  return table;
}

CH264StreamEncoderSettings::CH264StreamEncoderSettings()
    : CEncoderSettings(makeRef<Video>(), nullptr) {}

}  // namespace tramo
