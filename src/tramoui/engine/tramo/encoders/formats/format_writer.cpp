/*
 * Picks the video codec anew on each request, from the chosen family or else from ProRes according
 * to the source. The outer settings have no audio stream and pass the family on to the video
 * class, which is local to this code.
 */
#include <tramoui/engine/tramo/encoders/codec_families.h>
#include <tramoui/engine/tramo/encoders/formats/format_writer.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {
namespace {

class AutomaticVideo : public CVideoMediaEncoderSettings {
  TRAMO_XML_OBJECT(AutomaticVideo)

 public:
  const VideoCodec& videoCodec() const override {
    const VideoCodec* named = ICodecFamilies::SharedInstance().defaultCodec(family);
    // A family without a default codec, or whose default lists no formats, falls back to ProRes.
    return named && !named->formats.empty() ? *named
                                            : *findMovieCodec(ustrel::fourCharCode(proResCode()));
  }
  bool supports360Metadata() const override { return true; }
  bool isColorImplicit() const override { return true; }

  std::string family;

 private:
  std::string_view proResCode() const {
    if (!source()) return "apcn";
    // Alpha and depth are tested before color: a 12-bit HDR source gets ap4h, a 10-bit HDR one
    // without alpha gets apch.
    if (source()->hasAlpha || source()->bitDepth > 10) return "ap4h";
    return IsHDRColorSpace(source()->color) ? "apch" : "apcn";
  }
};

const CFieldTable& AutomaticVideo::fields() {
  static const CFieldTable table =
      ustrel::fieldsOf<Self, CVideoMediaEncoderSettings>().field("family", &Self::family);
  return table;
}

}  // namespace

const CFieldTable& CFormatWriterSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CEncoderSettings>();
  return table;
}

CFormatWriterSettings::CFormatWriterSettings()
    : CEncoderSettings(makeRef<AutomaticVideo>(), nullptr) {}

void CFormatWriterSettings::setCodecFamily(const std::string& family) {
  // Runs before the assignment, so an unknown name throws and leaves the former family in place.
  ICodecFamilies::SharedInstance().requireFamily(family);
  video().as<AutomaticVideo>()->family = family;
}

uint32_t CFormatWriterSettings::codecCode() const {
  return video()->codecCode();
}

}  // namespace tramo
