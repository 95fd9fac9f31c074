extern "C" {
#include <libavutil/display.h>
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/pixdesc.h>
#include <libavutil/spherical.h>
#include <libavutil/stereo3d.h>
}

#include <cmath>

#include <tramoui/engine/ustrel/media/internal/channel_layouts.h>
#include <tramoui/engine/ustrel/media/internal/parameter_sets.h>
#include <tramoui/engine/ustrel/media/internal/track_probe.h>
#include <tramoui/engine/ustrel/media/media_factory.h>
#include <tramoui/platform/language_code.h>

namespace ustrel::probing {
namespace {

using platform::saturate;

// Above this height no frame is decoded merely to learn the field order.
constexpr int32_t kMaxInterlacedHeight = 1088;
constexpr int kMaxImplicitReplicationRate = 24000;

bool isProRes(const AVStream& stream) {
  return stream.codecpar->codec_id == AV_CODEC_ID_PRORES;
}

bool isProResRAW(const AVStream& stream) {
  return AVFoundationMediaFactory::isProResRAWCodec(av_bswap32(stream.codecpar->codec_tag));
}

bool isPCM(const AVStream& stream) {
  // Goes by FFmpeg's codec names, so that A-law and mu-law, named pcm_alaw and pcm_mulaw, count as
  // PCM too.
  return std::string_view(avcodec_get_name(stream.codecpar->codec_id)).starts_with("pcm_");
}

template <class T>
const T* sideData(const AVStream& stream, AVPacketSideDataType type) {
  size_t size = 0;
  const uint8_t* data = av_stream_get_side_data(&stream, type, &size);
  // Null where the entry is missing or shorter than T, so a caller may read a whole T. The pointer
  // leads into the stream's own data and must not outlive it.
  return size >= sizeof(T) ? reinterpret_cast<const T*>(data) : nullptr;
}

template <class T>
const T* sideData(const Frame& frame, AVFrameSideDataType type) {
  // An empty frame gives null, which lets readFrameProperties ask without knowing whether anything
  // was decoded. The result lives no longer than the frame.
  const AVFrameSideData* entry = frame ? av_frame_get_side_data(frame.get(), type) : nullptr;
  return entry && entry->size >= sizeof(T) ? reinterpret_cast<const T*>(entry->data) : nullptr;
}

double real(AVRational number) {
  // FFmpeg writes unknown rates and ratios with a zero numerator or denominator; both come out as
  // 0, so callers need test only for a positive value.
  return number.den == 0 ? 0 : av_q2d(number);
}

double pixelAspectRatio(AVStream& stream) {
  const double ratio = real(av_guess_sample_aspect_ratio(nullptr, &stream, nullptr));
  return ratio > 0 ? ratio : 1;
}

double clockwiseRotation(const AVStream& stream) {
  const auto* matrix = sideData<int32_t[9]>(stream, AV_PKT_DATA_DISPLAYMATRIX);
  const double counterclockwise = matrix ? av_display_rotation_get(*matrix) : 0;
  // FFmpeg gives counterclockwise degrees from -180 to 180, and NaN for a matrix that cannot be
  // inverted, which counts as no rotation. -90 becomes 450 and then 90; 90 becomes 270; 0 becomes
  // 360 and then 0.
  return std::isfinite(counterclockwise) ? std::fmod(360 - std::round(counterclockwise), 360) : 0;
}

// Writers use the two mixed orders for the field that is coded first.
FieldOrder fieldOrder(const AVCodecParameters& codec) {
  const int order = plain(codec.field_order);
  if (order == AV_FIELD_TT || order == AV_FIELD_TB) return FieldOrder::TopFirst;
  if (order == AV_FIELD_BB || order == AV_FIELD_BT) return FieldOrder::BottomFirst;
  // An unknown order ends here as well. readFrameProperties therefore asks the codec parameters
  // again, and not this result, whether the order is still open.
  return FieldOrder::Progressive;
}

// The code points that FFmpeg gives no name are reserved, and so say nothing.
ColorInfo listedColor(int primaries, int transfer, int matrix) {
  // The range is checked before the number is cast and looked up. Primaries of 13 lie below
  // AVCOL_PRI_NB but have no name, and so become unspecified.
  const auto known = [](int number, int end, auto name) {
    return number >= 0 && number < end && name(number) ? number : ColorInfo::kUnspecified;
  };
  return {known(primaries, AVCOL_PRI_NB,
                [](int number) {
                  return av_color_primaries_name(static_cast<AVColorPrimaries>(number));
                }),
          known(transfer, AVCOL_TRC_NB,
                [](int number) {
                  return av_color_transfer_name(static_cast<AVColorTransferCharacteristic>(number));
                }),
          known(matrix, AVCOL_SPC_NB,
                [](int number) { return av_color_space_name(static_cast<AVColorSpace>(number)); })};
}

// Takes from `other` what `color` leaves open.
void complete(ColorInfo& color, const ColorInfo& other) {
  // Each of the three values is settled by itself, so a tagged transfer survives beside missing
  // primaries. The code 0 counts as open like the unspecified one, and for the matrix that is
  // AVCOL_SPC_RGB.
  if (color.primaries == AVCOL_PRI_UNSPECIFIED || color.primaries == AVCOL_PRI_RESERVED0) {
    color.primaries = other.primaries;
  }
  if (color.transfer == AVCOL_TRC_UNSPECIFIED || color.transfer == AVCOL_TRC_RESERVED0) {
    color.transfer = other.transfer;
  }
  if (color.matrix == AVCOL_SPC_UNSPECIFIED || color.matrix == AVCOL_SPC_RGB) {
    color.matrix = other.matrix;
  }
}

ColorSpec usualColor(const Container& container, const CVideoFacts& video) {
  // Wide primaries that the file does state outweigh the guess from still image or height, so that
  // the values filled in fit them.
  if (video.color.primaries == AVCOL_PRI_BT2020) return ColorSpec::Rec2020;
  return container.isStillImage() ? ColorSpec::SRGB : ColorSpecForFrameHeight(video.height);
}

void assumeMissingColor(const Container& container, CVideoFacts& video) {
  ColorInfo& color = video.color;
  // Puts the defaults of ColorInfo in place of the codes 0, since the test below looks for the
  // unspecified codes alone.
  complete(color, ColorInfo());
  // Must be settled before the guess is filled in. With only one of the two missing, the gap is
  // filled as well, but the color still counts as tagged.
  video.isColorAssumed =
      color.primaries == AVCOL_PRI_UNSPECIFIED && color.transfer == AVCOL_TRC_UNSPECIFIED;
  // Encoders write a matrix of their own choosing into files that were never tagged.
  if (video.isColorAssumed) color.matrix = AVCOL_SPC_UNSPECIFIED;
  complete(color, GetColorInfoForColorSpec(usualColor(container, video)));
}

// The first 26 bytes of a ProRes frame say what decoding it would (SMPTE RDD 36).
void readProResFrameHeader(const Container& container, AVStream& stream, CVideoFacts& video) {
  // The index gives the position of the first frame, so its header is read straight from the file
  // without taking a packet. Without an index the header stays empty and the facts remain as they
  // were.
  const AVIndexEntry* first = avformat_index_get_entry(&stream, 0);
  const platform::Data header = platform::toData(first ? container.bytesAt(first->pos, 26) : "");
  if (header.size() < 26 || platform::asBytes(header).substr(4, 4) != "icpf") return;
  // Bits 2 and 3 hold the interlace mode, the top two bits the chroma format, of which 3 is 4:4:4.
  // A byte of 0xC4 thus means top field first and 12 bits, 0x84 top field first and 10 bits. Mode
  // 0 leaves the field order that the container gave.
  const int interlaceMode = header[20] >> 2 & 3;
  if (interlaceMode == 1) video.fieldOrder = FieldOrder::TopFirst;
  if (interlaceMode == 2) video.fieldOrder = FieldOrder::BottomFirst;
  video.bitDepth = header[20] >> 6 == 3 ? 12 : 10;
  video.hasAlpha = (header[25] & 0xF) != 0;
  // The frame's color only fills what the container left open.
  complete(video.color, listedColor(header[22], header[23], header[24]));
}

void readPixelFormat(const AVStream& stream, CVideoFacts& video) {
  const int number = stream.codecpar->format;
  // A format that is not known is negative; depth and alpha then keep the values they had.
  if (number < 0 || number >= AV_PIX_FMT_NB) return;
  const auto* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(number));
  if (!format) return;
  video.bitDepth = format->comp[0].depth;
  video.hasAlpha = (format->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
}

trackPurpose purpose(const AVStream& stream, const SampleEntry& entry) {
  // The order decides where a track carries several signs: a configuration for layered HEVC comes
  // first, then the eyes named in the sample entry, and the packing of both into one picture last.
  if (entry.extension({"lhvC"})) return trackPurpose::MultiView;
  if (const auto views = entry.extension({"vexu", "eyes", "stri"}); views && views->size() > 4) {
    // Four bytes of version and flags come before the one that names the eyes. A value of 3, both
    // eyes, matches neither case and goes on to the packing below.
    const int eyes = (*views)[4] & 3;
    if (eyes == 1) return trackPurpose::LeftEye;
    if (eyes == 2) return trackPurpose::RightEye;
  }
  if (const auto* packing = sideData<AVStereo3D>(stream, AV_PKT_DATA_STEREO3D)) {
    if (plain(packing->type) == AV_STEREO3D_TOPBOTTOM) return trackPurpose::LeftRightVertical;
    if (plain(packing->type) == AV_STEREO3D_SIDEBYSIDE) return trackPurpose::LeftRightHorizontal;
  }
  return trackPurpose::Monoscopic;
}

// The bounds of a mapping are fractions of 32 bits.
int32_t pixels(uint32_t bound, int32_t extent) {
  // A bound of 0x40000000 is a quarter, which makes 960 pixels of an extent of 3840.
  return saturate<int32_t>(std::round(std::ldexp(bound, -32) * extent));
}

std::optional<CSphericalMetadata> spherical(const AVStream& stream, const SampleEntry& entry,
                                            const CVideoFacts& video) {
  const auto* mapping = sideData<AVSphericalMapping>(stream, AV_PKT_DATA_SPHERICAL);
  if (!mapping) return std::nullopt;
  // The angles are fixed-point numbers with 16 bits of fraction: 0x5A0000 is 90 degrees.
  CSphericalMetadata sphere{.yaw = std::ldexp(mapping->yaw, -16),
                            .pitch = std::ldexp(mapping->pitch, -16),
                            .roll = std::ldexp(mapping->roll, -16)};
  // Relies on the purpose, and the cropping below on the width and height, so probeVideo must have
  // set all three before.
  if (video.purpose == trackPurpose::LeftRightVertical) sphere.stereoMode = sphere.kTopBottom;
  if (video.purpose == trackPurpose::LeftRightHorizontal) sphere.stereoMode = sphere.kLeftRight;
  if (const auto header = entry.extension({"sv3d", "svhd"}); header && header->size() > 4) {
    // The text follows four bytes of version and flags and ends at a zero. Without one, the length
    // becomes so large that substr takes all that remains.
    const std::string_view tool = header->substr(4, header->find('\0', 4) - 4);
    if (platform::isUTF8(tool)) sphere.sourceTool = tool;
  }
  if (plain(mapping->projection) == AV_SPHERICAL_CUBEMAP) {
    sphere.projectionType = sphere.kCubic;
    sphere.cubicPadding = saturate<int32_t>(mapping->padding);
    return sphere;
  }
  sphere.croppingLeft = pixels(mapping->bound_left, video.width);
  sphere.croppingTop = pixels(mapping->bound_top, video.height);
  // The right and bottom bounds are measured from their own edges, so the complement gives the
  // place of the edge from the left or top. With both side bounds 0x40000000 and a width of 3840,
  // the right edge is at 2880, the left at 960, and the width is 1920. A bound of 0 gives the full
  // extent.
  sphere.croppingWidth = pixels(~mapping->bound_right, video.width) - sphere.croppingLeft;
  sphere.croppingHeight = pixels(~mapping->bound_bottom, video.height) - sphere.croppingTop;
  return sphere;
}

// Borrows its pointers from the stream or a decoded frame, either of which may be null; `metadata`
// copies the values out while their owners live.
struct StaticHDR {
  const AVMasteringDisplayMetadata* display;
  const AVContentLightMetadata* light;

  std::optional<CHDR10Metadata> metadata() const;
};

std::optional<CHDR10Metadata> StaticHDR::metadata() const {
  if (!display && !light) return std::nullopt;
  CHDR10Metadata hdr;
  if (display && display->has_primaries) {
    const auto& [red, green, blue] = display->display_primaries;
    const auto& white = display->white_point;
    // This assigns the whole of `hdr`, so it must come before the luminance and light levels are
    // set.
    hdr = {real(red[0]),  real(red[1]),  real(green[0]), real(green[1]),
           real(blue[0]), real(blue[1]), real(white[0]), real(white[1])};
  }
  if (display && display->has_luminance) {
    hdr.minLuminance = real(display->min_luminance);
    hdr.maxLuminance = real(display->max_luminance);
  }
  if (light) {
    hdr.maxContentLightLevel = light->MaxCLL;
    hdr.maxFrameAverageLightLevel = light->MaxFALL;
  }
  return hdr;
}

// Many files have their HDR10 values, or their field order, in the frames alone.
void readFrameProperties(Container& container, const AVStream& stream, CVideoFacts& video) {
  StaticHDR hdr{
      sideData<AVMasteringDisplayMetadata>(stream, AV_PKT_DATA_MASTERING_DISPLAY_METADATA),
      sideData<AVContentLightMetadata>(stream, AV_PKT_DATA_CONTENT_LIGHT_LEVEL)};
  // Rests on the transfer known so far, so the header of a ProRes frame must have been read, and
  // no color assumed yet.
  const bool isHDR =
      video.color.transfer == AVCOL_TRC_SMPTE2084 || video.color.transfer == AVCOL_TRC_ARIB_STD_B67;
  const bool lacksHDR = isHDR && !(hdr.display && hdr.light);
  const bool lacksFieldOrder = plain(stream.codecpar->field_order) == AV_FIELD_UNKNOWN &&
                               video.height <= kMaxInterlacedHeight && !container.isStillImage();

  // Declared out here because `hdr` may point into the frame's side data until `metadata` has
  // copied it.
  Frame frame;
  // Decoding is costly, so it is done only for a fact that is missing, and never for a stream that
  // its header describes; there the missing values stay missing.
  if ((lacksHDR || lacksFieldOrder) && !isDescribedByHeader(container, stream)) {
    frame = container.decodeFirstFrame(stream);
  }
  // A frame that is not interlaced leaves the field order as it was.
  if (frame && lacksFieldOrder && frame->interlaced_frame) {
    video.fieldOrder = frame->top_field_first ? FieldOrder::TopFirst : FieldOrder::BottomFirst;
  }
  // The stream's own values win. The frame fills the gaps, even where it was decoded for its field
  // order alone.
  if (!hdr.display) {
    hdr.display =
        sideData<AVMasteringDisplayMetadata>(frame, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA);
  }
  if (!hdr.light) {
    hdr.light = sideData<AVContentLightMetadata>(frame, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL);
  }
  video.hdr10 = hdr.metadata();
}

LayoutTag layout(const AVStream& stream) {
  // Works on a copy, so that the default layout set below does not reach the stream's parameters.
  AVChannelLayout channels = stream.codecpar->ch_layout;
  // Compressed audio of so many channels has one usual layout.
  if (plain(channels.order) == AV_CHANNEL_ORDER_UNSPEC && !isPCM(stream)) {
    av_channel_layout_default(&channels, channels.nb_channels);
  }
  // PCM without a stated order, and orders other than the native one, have no mask to give: the
  // mask is then 0 and only the count of channels speaks.
  return layoutForChannelMask(
      plain(channels.order) == AV_CHANNEL_ORDER_NATIVE ? channels.u.mask : 0,
      saturate<uint16_t>(channels.nb_channels));
}

int32_t sampleSize(const AVStream& stream) {
  if (isPCM(stream)) return av_get_bits_per_sample(stream.codecpar->codec_id);
  // Compressed audio that states no depth counts as 16 bits.
  return stream.codecpar->bits_per_raw_sample > 0 ? stream.codecpar->bits_per_raw_sample : 16;
}

// Only movies can switch a track off.
bool isEnabled(const Container& container, const AVStream& stream) {
  // In a movie, FFmpeg sets this disposition from the enabled flag in the track header.
  return !container.isMovie() || (stream.disposition & AV_DISPOSITION_DEFAULT) != 0;
}

uint32_t codecCode(const Container& container, const AVStream& stream) {
  uint32_t code = stream.codecpar->codec_tag;
  // A movie's own tag is kept. Elsewhere the tag is looked up by codec, except for ProRes with a
  // tag, since the codec alone does not tell its variants apart.
  if (!container.isMovie() && !(isProRes(stream) && code != 0)) {
    const AVCodecTag* tables[] = {avformat_get_mov_video_tags(), avformat_get_mov_audio_tags(),
                                  nullptr};
    code = av_codec_get_tag(tables, stream.codecpar->codec_id);
  }
  // FFmpeg keeps the first character of a tag in the lowest byte. The swap puts it on top: 'apcn'
  // goes from 0x6E637061 to 0x6170636E.
  return av_bswap32(code);
}

}  // namespace

bool isDescribedByHeader(const Container& container, const AVStream& stream) {
  const AVCodecParameters& codec = *stream.codecpar;
  // Without a positive duration in the header nothing else is asked, whatever the codec.
  if (stream.duration <= 0) return false;
  if (plain(codec.codec_type) == AVMEDIA_TYPE_VIDEO) {
    if (!container.isMovie() || codec.width <= 0 || real(stream.avg_frame_rate) <= 0) return false;
    // Examining would estimate a base rate only where the movie gives none.
    return isProRes(stream) || isProResRAW(stream) ||
           (real(stream.r_frame_rate) > 0 && readParameterSets(container, stream));
  }
  // Below that rate, AAC may carry spectral band replication that its configuration does not
  // announce, and decode at twice the rate, or in stereo from one channel.
  const int lowestRate = codec.codec_id == AV_CODEC_ID_AAC ? kMaxImplicitReplicationRate + 1 : 1;
  return (isPCM(stream) || (container.isMovie() && codec.codec_id == AV_CODEC_ID_AAC)) &&
         codec.sample_rate >= lowestRate && codec.ch_layout.nb_channels > 0;
}

void completeFromHeader(const Container& container, AVStream& stream) {
  // A stream without parameter sets that can be read, as one of PCM, is left unchanged.
  if (const auto pictures = readParameterSets(container, stream))
    pictures->applyTo(*stream.codecpar);
}

CVideoFacts probeVideo(Container& container, AVStream& stream, const SampleEntry& entry) {
  const AVCodecParameters& codec = *stream.codecpar;
  CVideoFacts video;
  video.codec = codecCode(container, stream);
  video.isEnabled = isEnabled(container, stream);
  // The purpose, the size and the color come first, because spherical and readFrameProperties read
  // them from `video`.
  video.purpose = purpose(stream, entry);
  video.width = codec.width;
  video.height = codec.height;
  video.bitsPerSecond = saturate<uint64_t>(codec.bit_rate);
  video.pixelAspectRatio = pixelAspectRatio(stream);
  video.rotation = clockwiseRotation(stream);
  video.fieldOrder = fieldOrder(codec);
  video.color =
      listedColor(plain(codec.color_primaries), plain(codec.color_trc), plain(codec.color_space));
  video.spherical = spherical(stream, entry, video);
  if (const auto ambient = entry.extension({"amve"}))
    video.ambientViewingEnvironment = platform::toData(*ambient);

  readPixelFormat(stream, video);
  // The two codecs override what the pixel format gave, so these lines must follow
  // readPixelFormat.
  if (isProResRAW(stream)) video.bitDepth = 12;
  if (isProRes(stream) && container.isMovie()) readProResFrameHeader(container, stream, video);
  readFrameProperties(container, stream, video);
  // Comes last, so that guessed values neither hide what the frame header states nor pass for a
  // tagged HDR transfer in readFrameProperties.
  assumeMissingColor(container, video);
  return video;
}

CAudioFacts probeAudio(const Container& container, const AVStream& stream,
                       const SampleEntry& entry) {
  const std::string_view codecName = avcodec_get_name(stream.codecpar->codec_id);
  CAudioFacts audio;
  audio.codec = codecCode(container, stream);
  audio.isEnabled = isEnabled(container, stream);
  audio.alternateGroup = entry.alternateGroup();
  if (stream.disposition & AV_DISPOSITION_VISUAL_IMPAIRED) {
    audio.purpose = trackPurpose::DescriptiveAudio;
  }
  audio.localeID = platform::localeIdentifierFromLanguageCode(tag(stream.metadata, "language"));
  // The frame count takes the same number as the rate, one second of audio. The sample format is
  // told from the codec's name, as pcm_f32le for floating point or pcm_s24be for big-endian;
  // compressed audio is neither.
  audio.sampleInfo = {.rate = static_cast<double>(stream.codecpar->sample_rate),
                      .frameCount = stream.codecpar->sample_rate,
                      .sampleSize = sampleSize(stream),
                      .layout = layout(stream),
                      .isFloatingPoint = codecName.starts_with("pcm_f"),
                      .isBigEndian = isPCM(stream) && codecName.ends_with("be")};
  return audio;
}

}  // namespace ustrel::probing
