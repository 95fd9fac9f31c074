extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <string>
#include <vector>

#include <tramoui/engine/ustrel/media/internal/parameter_sets.h>

// The syntax is that of ITU-T H.264, 7.3.2.1 and E.1, and of ISO/IEC 14496-15, 5.3.3.
namespace ustrel::probing {
namespace {

constexpr int kSequenceSetType = 7;
constexpr int kPictureSetType = 8;
constexpr int kMessagesType = 6;
constexpr int kIDRSliceType = 5;
// Of the units that may come before the first slice, those that change nothing that is read here:
// access unit delimiters and filler.
constexpr int kNeutralTypes[] = {kPictureSetType, 9, 12};
// Buffering periods, picture timings without a picture structure, unregistered user data and
// recovery points.
constexpr uint32_t kNeutralMessages[] = {0, 1, 5, 6};
constexpr size_t kMaxMessagesBytes = 64 << 10;

// The profiles whose sequence parameter sets state their chroma format and depths, as FFmpeg 5.1
// knows them, and those that do not. A set of another profile is not read.
constexpr uint32_t kChromaProfiles[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 144};
constexpr uint32_t kPlainProfiles[] = {66, 77, 88};
constexpr AVRational kAspectRatios[] = {{0, 1},   {1, 1},    {12, 11}, {10, 11}, {16, 11}, {40, 33},
                                        {24, 11}, {20, 11},  {32, 11}, {80, 33}, {18, 11}, {15, 11},
                                        {64, 33}, {160, 99}, {4, 3},   {3, 2},   {2, 1}};
constexpr uint32_t kExtendedAspectRatio = 255;
constexpr uint32_t kMaxReferenceFrames = 16;
constexpr int kSupportedDepths[] = {8, 9, 10, 12, 14};

/// The bits of a unit's payload, without its emulation prevention bytes. A read past the end gives
/// zeros, and the reader has failed.
class BitReader {
 public:
  explicit BitReader(std::string_view payload) {
    bytes_.reserve(payload.size());
    int zeros = 0;
    for (const char byte : payload) {
      if (zeros >= 2 && byte == 3) {
        zeros = 0;
        continue;
      }
      zeros = byte == 0 ? zeros + 1 : 0;
      bytes_.push_back(static_cast<uint8_t>(byte));
    }
  }

  uint32_t bits(int count) {
    uint32_t value = 0;
    for (int bit = 0; bit < count; ++bit) {
      if (position_ >= bytes_.size() * 8) {
        failed_ = true;
        return 0;
      }
      value = value << 1 | (bytes_[position_ / 8] >> (7 - position_ % 8) & 1);
      ++position_;
    }
    return value;
  }
  bool flag() { return bits(1) != 0; }

  uint32_t golomb() {
    int zeros = 0;
    while (!failed_ && bits(1) == 0) {
      if (++zeros > 31) failed_ = true;
    }
    if (failed_) return 0;
    return static_cast<uint32_t>((uint64_t{1} << zeros) - 1 + bits(zeros));
  }
  int64_t signedGolomb() {
    const uint32_t code = golomb();
    return code % 2 == 1 ? (int64_t{code} + 1) / 2 : -int64_t{code} / 2;
  }
  /// A number of at most `limit`; beyond it, the reader has failed.
  uint32_t golomb(uint32_t limit) {
    const uint32_t value = golomb();
    if (value > limit) failed_ = true;
    return value;
  }

  void fail() { failed_ = true; }
  bool failed() const { return failed_; }
  /// Whether only the stop bit and the zeros after it remain, from the start of a byte.
  bool isAtTrailingBits() const {
    if (position_ % 8 != 0 || position_ / 8 >= bytes_.size() || bytes_[position_ / 8] != 0x80) {
      return false;
    }
    return std::all_of(bytes_.begin() + static_cast<ptrdiff_t>(position_ / 8 + 1), bytes_.end(),
                       [](uint8_t byte) { return byte == 0; });
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
  bool failed_ = false;
};

struct SequenceParameterSet {
  uint32_t chromaFormat = 1;
  int bitDepth = 8;
  int chromaBitDepth = 8;
  bool hasSeparatePlanes = false;
  int64_t width = 0;
  int64_t height = 0;
  bool isCroppedAtLeftOrTop = false;
  bool isFrameCoded = true;
  AVRational aspect{0, 0};
  bool hasSignalType = false;
  bool isFullRange = false;
  std::optional<PictureParameters::Color> color;
  bool hasPictureStructure = false;
};

void skipScalingList(BitReader& reader, int size) {
  int64_t last = 8;
  int64_t next = 8;
  for (int index = 0; index < size && !reader.failed(); ++index) {
    if (next != 0) {
      const int64_t delta = reader.signedGolomb();
      if (delta < -128 || delta > 127) return reader.fail();
      next = (last + delta + 256) % 256;
    }
    if (next != 0) last = next;
  }
}

void skipHypotheticalDecoder(BitReader& reader) {
  const uint32_t buffers = reader.golomb(31) + 1;
  reader.bits(8);  // The scales of the rates and sizes.
  for (uint32_t buffer = 0; buffer < buffers && !reader.failed(); ++buffer) {
    reader.golomb();
    reader.golomb();
    reader.flag();
  }
  reader.bits(20);  // The lengths of four delays.
}

void readUsability(BitReader& reader, SequenceParameterSet& set) {
  if (reader.flag()) {
    const uint32_t kind = reader.bits(8);
    if (kind == kExtendedAspectRatio) {
      set.aspect.num = static_cast<int>(reader.bits(16));
      set.aspect.den = static_cast<int>(reader.bits(16));
    } else if (kind < std::size(kAspectRatios)) {
      set.aspect = kAspectRatios[kind];
    } else {
      reader.fail();  // A decoder refuses the set.
    }
  }
  if (reader.flag()) reader.flag();  // Overscan.
  set.hasSignalType = reader.flag();
  if (set.hasSignalType) {
    reader.bits(3);
    set.isFullRange = reader.flag();
    if (reader.flag()) {
      const auto primaries = static_cast<int>(reader.bits(8));
      const auto transfer = static_cast<int>(reader.bits(8));
      set.color = {primaries, transfer, static_cast<int>(reader.bits(8))};
    }
  }
  if (reader.flag()) {  // Chroma sample locations.
    reader.golomb(5);
    reader.golomb(5);
  }
  if (reader.flag()) {  // Timing.
    reader.bits(32);
    reader.bits(32);
    reader.flag();
  }
  const bool hasNetworkDecoder = reader.flag();
  if (hasNetworkDecoder) skipHypotheticalDecoder(reader);
  const bool hasCodingDecoder = reader.flag();
  if (hasCodingDecoder) skipHypotheticalDecoder(reader);
  if (hasNetworkDecoder || hasCodingDecoder) reader.flag();  // Low delay.
  set.hasPictureStructure = reader.flag();
  if (reader.flag()) {  // Restrictions of the bitstream.
    reader.flag();
    for (int bound = 0; bound < 4; ++bound) reader.golomb(31);
    reader.golomb(kMaxReferenceFrames);  // Frames reordered.
    reader.golomb(31);
  }
}

// Where a decoder would refuse the set, or could read it otherwise, none.
std::optional<SequenceParameterSet> readSequenceParameterSet(std::string_view unit) {
  if (unit.empty() || (unit[0] & 0x9F) != kSequenceSetType) return std::nullopt;
  BitReader reader(unit.substr(1));
  SequenceParameterSet set;
  const uint32_t profile = reader.bits(8);
  const bool statesChroma = std::ranges::count(kChromaProfiles, profile) > 0;
  if (!statesChroma && std::ranges::count(kPlainProfiles, profile) == 0) return std::nullopt;
  reader.bits(16);  // Constraints and level.
  reader.golomb(31);
  if (statesChroma) {
    set.chromaFormat = reader.golomb(3);
    if (set.chromaFormat == 3) set.hasSeparatePlanes = reader.flag();
    set.bitDepth = static_cast<int>(reader.golomb(6)) + 8;
    set.chromaBitDepth = static_cast<int>(reader.golomb(6)) + 8;
    reader.flag();
    if (reader.flag()) {
      for (int list = 0; list < (set.chromaFormat == 3 ? 12 : 8); ++list) {
        if (reader.flag()) skipScalingList(reader, list < 6 ? 16 : 64);
      }
    }
  }
  reader.golomb(12);
  const uint32_t orderType = reader.golomb(2);
  if (orderType == 0) {
    reader.golomb(12);
  } else if (orderType == 1) {
    reader.flag();
    reader.signedGolomb();
    reader.signedGolomb();
    const uint32_t cycle = reader.golomb(255);
    for (uint32_t frame = 0; frame < cycle && !reader.failed(); ++frame) reader.signedGolomb();
  }
  reader.golomb(kMaxReferenceFrames);
  reader.flag();
  const int64_t columns = int64_t{reader.golomb()} + 1;
  const int64_t rows = int64_t{reader.golomb()} + 1;
  set.isFrameCoded = reader.flag();
  if (!set.isFrameCoded) reader.flag();
  reader.flag();
  const int64_t fieldRows = set.isFrameCoded ? 1 : 2;
  set.width = columns * 16;
  set.height = rows * 16 * fieldRows;
  if (reader.flag()) {
    const int64_t stepX = set.chromaFormat == 1 || set.chromaFormat == 2 ? 2 : 1;
    const int64_t stepY = (set.chromaFormat == 1 ? 2 : 1) * fieldRows;
    const int64_t left = reader.golomb();
    const int64_t right = reader.golomb();
    const int64_t top = reader.golomb();
    const int64_t bottom = reader.golomb();
    set.isCroppedAtLeftOrTop = left != 0 || top != 0;
    set.width -= (left + right) * stepX;
    set.height -= (top + bottom) * stepY;
  }
  if (reader.flag()) readUsability(reader, set);
  if (reader.failed()) return std::nullopt;
  return set;
}

/// The sequence parameter set of a track's configuration, and the size of the length before each
/// unit of its samples.
struct Configuration {
  std::string_view sequenceSet;
  int lengthSize = 4;
};

std::optional<Configuration> readConfiguration(const AVCodecParameters& codec) {
  if (!codec.extradata || codec.extradata_size < 9 || codec.extradata[0] != 1) return std::nullopt;
  const std::string_view record(reinterpret_cast<const char*>(codec.extradata),
                                static_cast<size_t>(codec.extradata_size));
  const auto length = [&](size_t offset) {
    return static_cast<size_t>(static_cast<uint8_t>(record[offset]) << 8 |
                               static_cast<uint8_t>(record[offset + 1]));
  };
  Configuration configuration{.lengthSize = (record[4] & 3) + 1};
  if (configuration.lengthSize == 3 || (record[5] & 0x1F) != 1) return std::nullopt;
  const size_t setSize = length(6);
  const size_t pictureSets = 8 + setSize;
  if (pictureSets >= record.size() || record[pictureSets] == 0) return std::nullopt;
  configuration.sequenceSet = record.substr(8, setSize);
  return configuration;
}

// The type of each message, which follow each other to the unit's last byte.
bool holdsNeutralMessages(std::string_view unit) {
  BitReader reader(unit.substr(1));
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

// Walks the units of the track's first sample up to its first slice.
bool startsPlainly(const Container& container, const AVStream& stream,
                   const Configuration& configuration) {
  const AVIndexEntry* first = avformat_index_get_entry(const_cast<AVStream*>(&stream), 0);
  if (!first || first->pos < 0 || first->size <= 0) return false;
  const size_t prefix = static_cast<size_t>(configuration.lengthSize);
  int64_t offset = first->pos;
  const int64_t end = first->pos + first->size;
  while (offset + static_cast<int64_t>(prefix) < end) {
    const std::string head = container.bytesAt(offset, prefix + 1);
    if (head.size() < prefix + 1) return false;
    int64_t length = 0;
    for (size_t index = 0; index < prefix; ++index) {
      length = length << 8 | static_cast<uint8_t>(head[index]);
    }
    const int64_t start = offset + static_cast<int64_t>(prefix);
    if (length == 0 || length > end - start || (head[prefix] & 0x80) != 0) return false;
    const int type = head[prefix] & 0x1F;
    if (type == kIDRSliceType) return true;
    if (type == kSequenceSetType) {
      if (length != static_cast<int64_t>(configuration.sequenceSet.size()) ||
          container.bytesAt(start, static_cast<size_t>(length)) != configuration.sequenceSet) {
        return false;
      }
    } else if (type == kMessagesType) {
      if (length > static_cast<int64_t>(kMaxMessagesBytes) ||
          !holdsNeutralMessages(container.bytesAt(start, static_cast<size_t>(length)))) {
        return false;
      }
    } else if (std::ranges::count(kNeutralTypes, type) == 0) {
      return false;
    }
    offset = start + length;
  }
  return false;
}

// As a decoder chooses it.
AVPixelFormat pixelFormat(const SequenceParameterSet& set, int range, int matrix) {
  const bool isRGB = set.chromaFormat == 3 && matrix == AVCOL_SPC_RGB;
  const bool isFull = set.bitDepth == 8 && range == AVCOL_RANGE_JPEG && !isRGB;
  const char* const layouts[] = {"", "420p", "422p", "444p"};
  std::string name =
      isRGB ? "gbrp" : std::string(isFull ? "yuvj" : "yuv") + layouts[set.chromaFormat];
  if (set.bitDepth > 8) name += std::to_string(set.bitDepth);
  return av_get_pix_fmt(name.c_str());
}

}  // namespace

void PictureParameters::applyTo(AVCodecParameters& codec) const {
  codec.format = format;
  codec.field_order = AV_FIELD_PROGRESSIVE;
  codec.sample_aspect_ratio = sampleAspectRatio;
  if (range) codec.color_range = *range;
  if (color) {
    codec.color_primaries = static_cast<AVColorPrimaries>(color->primaries);
    codec.color_trc = static_cast<AVColorTransferCharacteristic>(color->transfer);
    codec.color_space = static_cast<AVColorSpace>(color->matrix);
  }
}

std::optional<PictureParameters> readAVCHeader(const Container& container, const AVStream& stream) {
  const AVCodecParameters& codec = *stream.codecpar;
  if (!container.isMovie() || codec.codec_id != AV_CODEC_ID_H264) return std::nullopt;
  const auto configuration = readConfiguration(codec);
  if (!configuration) return std::nullopt;
  const auto set = readSequenceParameterSet(configuration->sequenceSet);
  if (!set || !set->isFrameCoded || set->hasPictureStructure || set->hasSeparatePlanes ||
      set->chromaFormat == 0 || set->isCroppedAtLeftOrTop || set->bitDepth != set->chromaBitDepth ||
      std::ranges::count(kSupportedDepths, set->bitDepth) == 0 || set->width != codec.width ||
      set->height != codec.height ||
      av_image_check_size(codec.width, codec.height, 0, nullptr) < 0) {
    return std::nullopt;
  }

  // The set's signal type and colors take the place of those of the movie.
  PictureParameters parameters;
  int range = plain(codec.color_range);
  int matrix = plain(codec.color_space);
  int transfer = plain(codec.color_trc);
  if (set->hasSignalType) {
    parameters.range = set->isFullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    range = *parameters.range;
  }
  if (set->color) {
    parameters.color = set->color;
    matrix = set->color->matrix;
    transfer = set->color->transfer;
  }
  // The HDR10 values of such video are often in its first frame alone.
  if (transfer == AVCOL_TRC_SMPTE2084 || transfer == AVCOL_TRC_ARIB_STD_B67) return std::nullopt;
  parameters.format = pixelFormat(*set, range, matrix);
  if (parameters.format == AV_PIX_FMT_NONE) return std::nullopt;
  if (av_image_check_sar(codec.width, codec.height, set->aspect) >= 0) {
    parameters.sampleAspectRatio = set->aspect;
  }
  if (!startsPlainly(container, stream, *configuration)) return std::nullopt;
  return parameters;
}

}  // namespace ustrel::probing
