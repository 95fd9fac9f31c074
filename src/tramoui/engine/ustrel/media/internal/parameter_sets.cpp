extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include <tramoui/engine/ustrel/media/internal/bit_reader.h>
#include <tramoui/engine/ustrel/media/internal/file_structure.h>
#include <tramoui/engine/ustrel/media/internal/parameter_sets.h>
#include <tramoui/engine/ustrel/media/internal/sequence_sets.h>

// The sample entries are those of ISO/IEC 14496-15 (5.3.3, 8.3.3). What is taken from the parameter
// sets, and when they are refused, are as FFmpeg 5.1 decodes: a set that it would refuse, or could
// read otherwise, is never read here.
namespace ustrel::probing {
namespace {

// The units that may come before the first slice of an access unit, of one codec.
struct UnitTypes {
  size_t headerSize;
  int sequenceSet;
  std::vector<int> otherSets;  // Repeated unchanged, or decoding may differ.
  int messages;
  std::vector<int> pictures;  // That may start a stream whose header tells all.
  std::vector<int> neutral;   // Picture parameter sets, delimiters and filler.
};

constexpr int kHEVCVideoSetType = 32;
constexpr int kHEVCPictureSetType = 34;
const UnitTypes kAVCUnits{1, 7, {}, 6, {5}, {8, 9, 12}};
const UnitTypes kHEVCUnits{2, 33, {kHEVCVideoSetType}, 39, {19, 20}, {kHEVCPictureSetType, 35, 38}};

// Buffering periods, picture timings without a picture structure, unregistered user data and
// recovery points.
constexpr uint32_t kNeutralMessages[] = {0, 1, 5, 6};
constexpr size_t kMaxMessagesBytes = 64 << 10;
// Encoders put a few units before the first slice; a walk through more ends, and the track is
// decoded within the bounds of a probe.
constexpr int kMaxLeadingUnits = 64;
constexpr int kAVCDepths[] = {8, 9, 10, 12, 14};
constexpr int kHEVCDepths[] = {8, 10, 12};

// The type of each message, which follow each other to the unit's last byte.
bool holdsNeutralMessages(std::string_view payload) {
  BitReader reader(payload);
  const auto number = [&] {
    uint32_t value = 0;
    for (uint32_t byte = 0xFF; byte == 0xFF && !reader.failed();) value += byte = reader.bits(8);
    return value;
  };
  while (!reader.isAtTrailingBits()) {
    const uint32_t type = number();
    const uint32_t size = number();
    if (reader.failed() || std::ranges::count(kNeutralMessages, type) == 0) return false;
    for (uint32_t byte = 0; byte < size && !reader.failed(); ++byte) reader.bits(8);
    if (reader.failed()) return false;
  }
  return true;
}

/// The parameter sets of a track's sample entry, and the size of the length before each unit of
/// its samples.
struct Configuration {
  std::string_view sequenceSet;
  std::vector<std::string_view> otherSets;
  int lengthSize = 4;
};

std::string_view extradata(const AVCodecParameters& codec) {
  if (!codec.extradata || codec.extradata_size <= 0) return {};
  return {reinterpret_cast<const char*>(codec.extradata),
          static_cast<size_t>(codec.extradata_size)};
}

// One sequence parameter set and at least one picture parameter set.
std::optional<Configuration> readAVCConfiguration(const AVCodecParameters& codec) {
  const std::string_view record = extradata(codec);
  if (record.size() < 9 || record[0] != 1) return std::nullopt;
  Configuration configuration{.lengthSize = (record[4] & 3) + 1};
  if (configuration.lengthSize == 3 || (record[5] & 0x1F) != 1) return std::nullopt;
  const size_t setSize = bigEndian(record, 6, 2);
  const size_t pictureSets = 8 + setSize;
  if (pictureSets >= record.size() || record[pictureSets] == 0) return std::nullopt;
  configuration.sequenceSet = record.substr(8, setSize);
  return configuration;
}

// Arrays of video, sequence and picture parameter sets and of neutral messages, of which one
// sequence parameter set.
std::optional<Configuration> readHEVCConfiguration(const AVCodecParameters& codec) {
  const std::string_view record = extradata(codec);
  if (record.size() < 23 || record[0] != 1) return std::nullopt;
  Configuration configuration{.lengthSize = (record[21] & 3) + 1};
  if (configuration.lengthSize == 3) return std::nullopt;
  size_t offset = 23;
  bool hasPictureSet = false;
  bool hasSequenceSet = false;
  for (int array = 0; array < static_cast<uint8_t>(record[22]); ++array) {
    if (offset + 3 > record.size()) return std::nullopt;
    const int type = record[offset] & 0x3F;
    const uint64_t units = bigEndian(record, offset + 1, 2);
    offset += 3;
    for (uint64_t index = 0; index < units; ++index) {
      if (offset + 2 > record.size()) return std::nullopt;
      const size_t size = bigEndian(record, offset, 2);
      if (offset + 2 + size > record.size()) return std::nullopt;
      const std::string_view unit = record.substr(offset + 2, size);
      offset += 2 + size;
      if (type == kHEVCUnits.sequenceSet && !hasSequenceSet) {
        configuration.sequenceSet = unit;
        hasSequenceSet = true;
      } else if (type == kHEVCVideoSetType) {
        configuration.otherSets.push_back(unit);
      } else if (type == kHEVCPictureSetType) {
        hasPictureSet = true;
      } else if (type != kHEVCUnits.messages || !holdsNeutralMessages(unit.substr(2))) {
        return std::nullopt;
      }
    }
  }
  if (!hasSequenceSet || !hasPictureSet || configuration.otherSets.empty()) return std::nullopt;
  return configuration;
}

// Walks the units of the track's first sample up to its first slice.
bool startsPlainly(const Container& container, const AVStream& stream, const UnitTypes& types,
                   const Configuration& configuration) {
  const size_t header = types.headerSize;
  const auto typeOf = [&](std::string_view bytes) {
    return header == 2 ? (bytes[0] & 0x7E) >> 1 : bytes[0] & 0x1F;
  };
  const AVIndexEntry* first = avformat_index_get_entry(const_cast<AVStream*>(&stream), 0);
  if (!first || first->pos < 0 || first->size <= 0) return false;
  const size_t prefix = static_cast<size_t>(configuration.lengthSize);
  int64_t offset = first->pos;
  const int64_t end = first->pos + first->size;
  for (int units = 0;
       units < kMaxLeadingUnits && offset + static_cast<int64_t>(prefix + header) <= end; ++units) {
    const std::string head = container.bytesAt(offset, prefix + header);
    if (head.size() < prefix + header) return false;
    const auto length = static_cast<int64_t>(bigEndian(head, 0, prefix));
    const int64_t start = offset + static_cast<int64_t>(prefix);
    const std::string_view unitHeader = std::string_view(head).substr(prefix);
    // The forbidden bit, or a unit of another layer.
    if (length < static_cast<int64_t>(header) || length > end - start ||
        (unitHeader[0] & 0x80) != 0 ||
        (header == 2 && ((unitHeader[0] & 1) != 0 || (unitHeader[1] & 0xF8) != 0))) {
      return false;
    }
    const int type = typeOf(unitHeader);
    const auto read = [&] { return container.bytesAt(start, static_cast<size_t>(length)); };
    if (std::ranges::count(types.pictures, type) > 0) return true;
    if (type == types.sequenceSet) {
      if (length != static_cast<int64_t>(configuration.sequenceSet.size()) ||
          read() != configuration.sequenceSet) {
        return false;
      }
    } else if (std::ranges::count(types.otherSets, type) > 0) {
      if (length > static_cast<int64_t>(kMaxMessagesBytes) ||
          std::ranges::count(configuration.otherSets, read()) == 0) {
        return false;
      }
    } else if (type == types.messages) {
      if (length > static_cast<int64_t>(kMaxMessagesBytes) ||
          !holdsNeutralMessages(std::string_view(read()).substr(header))) {
        return false;
      }
    } else if (std::ranges::count(types.neutral, type) == 0) {
      return false;
    }
    offset = start + length;
  }
  return false;
}

// As each decoder chooses it.
AVPixelFormat avcPixelFormat(const SequenceParameterSet& set, int range, int matrix) {
  const bool isRGB = set.chromaFormat == 3 && matrix == AVCOL_SPC_RGB;
  const bool isFull = set.bitDepth == 8 && range == AVCOL_RANGE_JPEG && !isRGB;
  const char* const layouts[] = {"", "420p", "422p", "444p"};
  std::string name =
      isRGB ? "gbrp" : std::string(isFull ? "yuvj" : "yuv") + layouts[set.chromaFormat];
  if (set.bitDepth > 8) name += std::to_string(set.bitDepth);
  return av_get_pix_fmt(name.c_str());
}

AVPixelFormat hevcPixelFormat(const SequenceParameterSet& set, int matrix) {
  if (set.chromaFormat == 0) {
    return av_get_pix_fmt(
        ("gray" + (set.bitDepth > 8 ? std::to_string(set.bitDepth) : "")).c_str());
  }
  const char* const layouts[] = {"", "420p", "422p", "444p"};
  std::string name =
      set.chromaFormat == 3 && matrix == AVCOL_SPC_RGB
          ? "gbrp"
          : std::string(set.bitDepth == 8 && set.chromaFormat == 1 && set.isFullRange ? "yuvj"
                                                                                      : "yuv") +
                layouts[set.chromaFormat];
  if (set.bitDepth > 8) name += std::to_string(set.bitDepth);
  return av_get_pix_fmt(name.c_str());
}

// Sizes and depths that FFmpeg decodes, pictures that it would crop as the movie does, and no
// field, picture structure or HDR that only decoding tells.
bool isPlain(const SequenceParameterSet& set, const AVCodecParameters& codec,
             std::span<const int> depths) {
  return set.isProgressive && !set.hasSeparatePlanes && !set.isCroppedAtLeftOrTop &&
         set.bitDepth == set.chromaBitDepth && std::ranges::count(depths, set.bitDepth) > 0 &&
         set.width == codec.width && set.height == codec.height &&
         av_image_check_size(codec.width, codec.height, 0, nullptr) >= 0;
}

bool isHDR(int transfer) {
  return transfer == AVCOL_TRC_SMPTE2084 || transfer == AVCOL_TRC_ARIB_STD_B67;
}

AVRational sampleAspectRatio(const SequenceParameterSet& set, const AVCodecParameters& codec) {
  return av_image_check_sar(codec.width, codec.height, set.aspect) >= 0 ? set.aspect
                                                                        : AVRational{0, 1};
}

// The set's signal type and colors take the place of those of the movie.
std::optional<PictureParameters> readAVCParameters(const AVCodecParameters& codec,
                                                   const Configuration& configuration) {
  const auto set = readAVCSequenceSet(configuration.sequenceSet);
  if (!set || set->chromaFormat == 0 || !isPlain(*set, codec, kAVCDepths)) return std::nullopt;
  PictureParameters parameters{.sampleAspectRatio = sampleAspectRatio(*set, codec),
                               .fieldOrder = AV_FIELD_PROGRESSIVE};
  if (set->hasSignalType) parameters.range = set->isFullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  parameters.color = set->color;
  const int range = parameters.range ? *parameters.range : plain(codec.color_range);
  const int matrix = set->color ? set->color->matrix : plain(codec.color_space);
  if (isHDR(set->color ? set->color->transfer : plain(codec.color_trc))) return std::nullopt;
  parameters.format = avcPixelFormat(*set, range, matrix);
  return parameters;
}

// Those of the movie give way to the set's, or to none.
std::optional<PictureParameters> readHEVCParameters(const AVCodecParameters& codec,
                                                    const Configuration& configuration) {
  const auto set = readHEVCSequenceSet(configuration.sequenceSet);
  if (!set || !isPlain(*set, codec, kHEVCDepths)) return std::nullopt;
  // The video parameter set that the sequence parameter set names has as many temporal layers.
  const uint32_t video = static_cast<uint8_t>(configuration.sequenceSet[2]) >> 4;
  if (std::ranges::none_of(configuration.otherSets, [&](std::string_view unit) {
        return unit.size() >= 4 && static_cast<uint8_t>(unit[2]) >> 4 == video &&
               (static_cast<uint8_t>(unit[3]) >> 1 & 7) + 1 >= set->subLayers;
      })) {
    return std::nullopt;
  }
  PictureParameters parameters{
      .sampleAspectRatio = sampleAspectRatio(*set, codec),
      .range = set->hasSignalType && set->isFullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG,
      .color = set->color.value_or(PictureParameters::Color())};
  if (isHDR(parameters.color->transfer)) return std::nullopt;
  parameters.format = hevcPixelFormat(*set, parameters.color->matrix);
  return parameters;
}

}  // namespace

void PictureParameters::applyTo(AVCodecParameters& codec) const {
  codec.format = format;
  codec.sample_aspect_ratio = sampleAspectRatio;
  if (fieldOrder) codec.field_order = *fieldOrder;
  if (range) codec.color_range = *range;
  if (color) {
    codec.color_primaries = static_cast<AVColorPrimaries>(color->primaries);
    codec.color_trc = static_cast<AVColorTransferCharacteristic>(color->transfer);
    codec.color_space = static_cast<AVColorSpace>(color->matrix);
  }
}

std::optional<PictureParameters> readParameterSets(const Container& container,
                                                   const AVStream& stream) {
  const AVCodecParameters& codec = *stream.codecpar;
  if (!container.isMovie()) return std::nullopt;
  const bool isAVC = codec.codec_id == AV_CODEC_ID_H264;
  if (!isAVC && codec.codec_id != AV_CODEC_ID_HEVC) return std::nullopt;
  const auto configuration = isAVC ? readAVCConfiguration(codec) : readHEVCConfiguration(codec);
  if (!configuration) return std::nullopt;
  auto parameters =
      isAVC ? readAVCParameters(codec, *configuration) : readHEVCParameters(codec, *configuration);
  if (!parameters || parameters->format == AV_PIX_FMT_NONE ||
      !startsPlainly(container, stream, isAVC ? kAVCUnits : kHEVCUnits, *configuration)) {
    return std::nullopt;
  }
  return parameters;
}

}  // namespace ustrel::probing