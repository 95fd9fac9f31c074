/*
 * Lists the video codecs an MXF file can hold and fits packaging, channels and sample size of the
 * sound to the chosen one. The audio settings keep their own copy of the video codec's name, and
 * the sound's rules follow from that name alone. adaptContainer() hands the name over, so a new
 * codec reaches the sound with that call. Taking a new name corrects packaging and samples, while
 * validate() only reports.
 */
#include <tramoui/engine/tramo/encoders/codec_families.h>
#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/encoders/formats/mxf.h>
#include <tramoui/engine/tramo/encoders/frame_rates.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {
namespace {

using namespace rates;
using enum FieldOrder;
using Video = CMXFVideoMediaEncoderSettings;
using Audio = CMXFAudioMediaEncoderSettings;

// The names of the D-10 rows must start with this, or their sound gets the general rules.
constexpr char kD10Prefix[] = "D10";
constexpr char kXDCAM[] = "XDCAMHD422";

// The list of formats must not be empty, as its first entry gives the maximum size. The rate is in
// Mbit/s, so 111 is stored as 111'000'000.
VideoCodec broadcast(uint32_t code, std::string_view codecName, std::string_view name,
                     int32_t bitDepth, uint64_t megabits, VideoFormats formats) {
  // Each list starts with the largest format.
  const FrameSize largest = formats.front().size;
  return {.code = code,
          .name = name,
          .profile = codecName,
          .bitDepth = bitDepth,
          .gamut = VideoCodec::Gamut::Broadcast,
          .features = VideoCodec::kInterlacing | VideoCodec::kNonSquarePixels,
          .maxSize = largest,
          .bitRate = megabits * 1'000'000,
          .formats = std::move(formats)};
}

// The 50 Mbit/s class stores three quarters of the width, 1440 for 1920 and 960 for 1280, hence
// the two parameters.
VideoFormats avcIntraFormats(int32_t wide, int32_t narrow) {
  return videoFormats({
      {{wide, 1080}, TopFirst, {k29_97, k25}},
      {{wide, 1080}, Progressive, {k23_98, k25, k29_97}},
      {{narrow, 720}, Progressive, {k23_98, k25, k29_97, k50, k59_94}},
  });
}

VideoCodec d10(std::string_view codecName, std::string_view name, uint64_t megabits,
               std::string_view pal, std::string_view ntsc) {
  // The row itself carries the PAL code, and each format its own, so a search by the NTSC code has
  // to look through the formats.
  return broadcast(ustrel::fourCharCode(pal), codecName, name, 8, megabits,
                   videoFormats({{{720, 576}, TopFirst, {k25}, {pal}},
                                 {{720, 486}, TopFirst, {k29_97}, {ntsc}}}));
}

}  // namespace

const CFieldTable& Video::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CMasteringVideoMediaEncoderSettings>();
  return table;
}

const VideoCodecs& Video::codecs() const {
  // Built once and kept, since callers hold references into the list and compare the addresses of
  // its rows. The first row is the codec in force until one is chosen.
  static const VideoCodecs codecs = [] {
    VideoCodecs all{
        adopted("xd5b", kXDCAM),
        broadcast(kCodecAVCIntra100, "AVCIntra100", "AVC-Intra 100", 10, 111,
                  avcIntraFormats(1920, 1280)),
        broadcast(kCodecAVCIntra50, "AVCIntra50", "AVC-Intra 50", 10, 54,
                  avcIntraFormats(1440, 960)),
        adopted("dvh6", "DVCPROHD"),
        d10("D10_50", "D-10 (50 Mbps)", 50, "mx5p", "mx5n"),
        d10("D10_40", "D-10 (40 Mbps)", 40, "mx4p", "mx4n"),
        d10("D10_30", "D-10 (30 Mbps)", 30, "mx3p", "mx3n"),
    };
    for (VideoCodec& codec : proResCodecs()) all.push_back(std::move(codec));
    return all;
  }();
  return codecs;
}

const CFieldTable& Audio::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CAudioMediaEncoderSettings>()
                                       .field("packaging", &Self::packaging)
                                       .field("videoCodec", &Self::videoCodec_);
  return table;
}

Audio::CMXFAudioMediaEncoderSettings() {
  // Starts with two discrete channels of 24 bits; the 2 combined with the tag is the channel
  // count.
  CAudioMediaEncoderSettings::setSampleInfo(
      {.sampleSize = 24, .layout = ustrel::kLayoutDiscreteInOrder | 2});
}

bool Audio::isD10() const {
  return videoCodec_.starts_with(kD10Prefix);
}

bool Audio::setVideoCodec(const std::string& name) {
  if (name == videoCodec_) return false;
  videoCodec_ = name;
  // The new name must already be stored, because the rules are looked up by it. A codec that
  // allows either packaging keeps the earlier one: going from D-10 to ProRes leaves Multitrack.
  if (availablePackaging() != MXFPackaging::Either) packaging = availablePackaging();
  conformSamples();
  return true;
}

std::vector<uint32_t> Audio::supportedChannelCounts() const {
  if (isD10()) return {4, 8};
  return {2, 4, 6, 8, 16};
}

// D-10 has room for four channels of 24 bits, or eight of 16.
int32_t Audio::sampleSizeForChannelCount(uint32_t count) const {
  return isD10() && count > 4 ? 16 : 24;
}

MXFPackaging Audio::availablePackaging() const {
  if (isD10()) return MXFPackaging::Multitrack;
  return videoCodec_ == kXDCAM ? MXFPackaging::MonoTracks : MXFPackaging::Either;
}

std::vector<ustrel::LayoutTag> Audio::supportedLayouts() const {
  std::vector<ustrel::LayoutTag> layouts = supportedChannelCounts();
  // Turns each count into a layout tag, so 8 becomes the discrete layout combined with 8.
  for (ustrel::LayoutTag& layout : layouts) layout |= ustrel::kLayoutDiscreteInOrder;
  return layouts;
}

std::vector<int32_t> Audio::supportedSampleSizes() const {
  // Depends on the current layout: D-10 with eight channels leaves 16 bits, while with four it
  // offers 16 and 24.
  if (sampleSizeForChannelCount(ustrel::channelCount(sampleInfo().layout)) == 16) return {16};
  return {16, 24};
}

void Audio::validate(const CSourceDescription& source, Errors& findings) const {
  CAudioMediaEncoderSettings::validate(source, findings);
  const MXFPackaging available = availablePackaging();
  // Either describes what a codec allows and is no valid choice itself, so it is refused along
  // with any higher value. Otherwise the choice must match the packaging the codec prescribes, if
  // it prescribes one.
  if (source.audio && (packaging >= MXFPackaging::Either ||
                       (available != MXFPackaging::Either && available != packaging))) {
    findings.push_back(finding(Finding::UnsupportedAudioPackaging, "UnsupportedAudioPackagingMsg"));
  }
}

const CFieldTable& CMXFEncoderSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CPassThroughEncoderSettings>();
  return table;
}

CMXFEncoderSettings::CMXFEncoderSettings()
    : CPassThroughEncoderSettings(makeRef<Video>(), makeRef<Audio>()) {}

bool CMXFEncoderSettings::holdsVideoCodec(uint32_t code) const {
  return video().as<Video>()->holdsCodec(code);
}

bool CMXFEncoderSettings::adaptContainer(const CSourceDescription&) {
  // codec() gives the first row's name while none is chosen, so the sound follows the default
  // codec too. The result tells whether the name changed.
  return audio().as<Audio>()->setVideoCodec(video().as<Video>()->codec());
}

}  // namespace tramo
