extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include <tramoui/engine/ustrel/media/internal/parameter_sets.h>

// The syntax is that of ITU-T H.264 (7.3.2.1, E.1) and H.265 (7.3.2.2, E.2), and of their sample
// entries in ISO/IEC 14496-15 (5.3.3, 8.3.3). What is taken from it, and when a set is refused, are
// as FFmpeg 5.1 decodes: a set that it would refuse, or could read otherwise, is never read here.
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

// The profiles whose sequence parameter sets state their chroma format and depths, as FFmpeg
// knows them, and those that do not. A set of another profile is not read.
constexpr uint32_t kChromaProfiles[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 144};
constexpr uint32_t kPlainProfiles[] = {66, 77, 88};
constexpr AVRational kAspectRatios[] = {{0, 1},   {1, 1},    {12, 11}, {10, 11}, {16, 11}, {40, 33},
                                        {24, 11}, {20, 11},  {32, 11}, {80, 33}, {18, 11}, {15, 11},
                                        {64, 33}, {160, 99}, {4, 3},   {3, 2},   {2, 1}};
constexpr uint32_t kExtendedAspectRatio = 255;
constexpr uint32_t kMaxReferenceFrames = 16;
constexpr int kAVCDepths[] = {8, 9, 10, 12, 14};
constexpr int kHEVCDepths[] = {8, 10, 12};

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
  // Neither coded as fields nor said to be fields or a structure of them.
  bool isProgressive = true;
  AVRational aspect{0, 0};
  bool hasSignalType = false;
  bool isFullRange = false;
  std::optional<PictureParameters::Color> color;
  int subLayers = 1;  // Of H.265.
};

// The window of a coded picture that is shown, in units of its chroma samples.
void crop(BitReader& reader, SequenceParameterSet& set, int64_t rows) {
  const int64_t stepX = set.chromaFormat == 1 || set.chromaFormat == 2 ? 2 : 1;
  const int64_t stepY = (set.chromaFormat == 1 ? 2 : 1) * rows;
  const int64_t left = reader.golomb();
  const int64_t right = reader.golomb();
  const int64_t top = reader.golomb();
  const int64_t bottom = reader.golomb();
  set.isCroppedAtLeftOrTop = left != 0 || top != 0;
  set.width -= (left + right) * stepX;
  set.height -= (top + bottom) * stepY;
}

// The part of the usability information that both codecs share. A code point that no standard
// lists is unspecified, as decoders take it.
void readPictureDescription(BitReader& reader, SequenceParameterSet& set) {
  if (reader.flag()) {
    const uint32_t kind = reader.bits(8);
    if (kind == kExtendedAspectRatio) {
      set.aspect.num = static_cast<int>(reader.bits(16));
      set.aspect.den = static_cast<int>(reader.bits(16));
    } else if (kind < std::size(kAspectRatios)) {
      set.aspect = kAspectRatios[kind];
    } else {
      reader.fail();
    }
  }
  if (reader.flag()) reader.flag();  // Overscan.
  set.hasSignalType = reader.flag();
  if (set.hasSignalType) {
    reader.bits(3);
    set.isFullRange = reader.flag();
    if (reader.flag()) {
      auto primaries = static_cast<int>(reader.bits(8));
      auto transfer = static_cast<int>(reader.bits(8));
      auto matrix = static_cast<int>(reader.bits(8));
      if (!av_color_primaries_name(static_cast<AVColorPrimaries>(primaries))) {
        primaries = AVCOL_PRI_UNSPECIFIED;
      }
      if (!av_color_transfer_name(static_cast<AVColorTransferCharacteristic>(transfer))) {
        transfer = AVCOL_TRC_UNSPECIFIED;
      }
      if (!av_color_space_name(static_cast<AVColorSpace>(matrix))) matrix = AVCOL_SPC_UNSPECIFIED;
      set.color = {primaries, transfer, matrix};
    }
  }
  if (reader.flag()) {  // Chroma sample locations.
    reader.golomb(5);
    reader.golomb(5);
  }
}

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

void readAVCUsability(BitReader& reader, SequenceParameterSet& set) {
  readPictureDescription(reader, set);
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
  if (reader.flag()) set.isProgressive = false;              // A picture structure.
  if (reader.flag()) {                                       // Restrictions of the bitstream.
    reader.flag();
    for (int bound = 0; bound < 4; ++bound) reader.golomb(31);
    reader.golomb(kMaxReferenceFrames);  // Frames reordered.
    reader.golomb(31);
  }
}

std::optional<SequenceParameterSet> readAVCSequenceSet(std::string_view unit) {
  if (unit.empty() || (unit[0] & 0x9F) != kAVCUnits.sequenceSet) return std::nullopt;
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
  const bool isFrameCoded = reader.flag();
  if (!isFrameCoded) reader.flag();
  reader.flag();
  const int64_t fieldRows = isFrameCoded ? 1 : 2;
  set.isProgressive = isFrameCoded;
  set.width = columns * 16;
  set.height = rows * 16 * fieldRows;
  if (reader.flag()) crop(reader, set, fieldRows);
  if (reader.flag()) readAVCUsability(reader, set);
  if (reader.failed()) return std::nullopt;
  return set;
}

void skipProfileTierLevel(BitReader& reader, int subLayers) {
  reader.bits(32);  // The general profile, tier and level, in 96 bits.
  reader.bits(32);
  reader.bits(32);
  std::vector<std::pair<bool, bool>> present(static_cast<size_t>(subLayers - 1));
  for (auto& [profile, level] : present) {
    profile = reader.flag();
    level = reader.flag();
  }
  if (subLayers > 1) reader.bits(2 * (9 - subLayers));
  for (const auto& [profile, level] : present) {
    if (profile) {
      reader.bits(32);  // 88 bits.
      reader.bits(32);
      reader.bits(24);
    }
    if (level) reader.bits(8);
  }
}

void skipHEVCScalingLists(BitReader& reader) {
  for (int size = 0; size < 4; ++size) {
    for (int matrix = 0; matrix < 6 && !reader.failed(); matrix += size == 3 ? 3 : 1) {
      if (!reader.flag()) {
        reader.golomb(static_cast<uint32_t>(size == 3 ? matrix / 3 : matrix));
        continue;
      }
      if (size > 1) {
        const int64_t first = reader.signedGolomb();
        if (first < -7 || first > 247) reader.fail();
      }
      for (int coefficient = 0; coefficient < std::min(64, 1 << (4 + (size << 1))); ++coefficient) {
        const int64_t delta = reader.signedGolomb();
        if (delta < -128 || delta > 127) reader.fail();
      }
    }
  }
}

// Each set may be predicted from the one before; `counts` holds the number of pictures of each.
void skipShortTermReferences(BitReader& reader, std::vector<uint32_t>& counts) {
  if (!counts.empty() && reader.flag()) {
    reader.flag();
    const uint32_t distance = reader.golomb();
    if (distance > 32767) reader.fail();
    uint32_t pictures = 0;
    for (uint32_t picture = 0; picture <= counts.back() && !reader.failed(); ++picture) {
      if (reader.flag() || reader.flag()) ++pictures;
    }
    if (pictures > 32) reader.fail();
    counts.push_back(pictures);
    return;
  }
  const uint32_t before = reader.golomb(15);
  const uint32_t after = reader.golomb(15);
  for (uint32_t picture = 0; picture < before + after && !reader.failed(); ++picture) {
    reader.golomb(32767);
    reader.flag();
  }
  counts.push_back(before + after);
}

std::optional<SequenceParameterSet> readHEVCSequenceSet(std::string_view unit) {
  // Of the base layer alone.
  if (unit.size() < 2 || (unit[0] & 0xFF) >> 1 != kHEVCUnits.sequenceSet || (unit[1] & 0xF8) != 0) {
    return std::nullopt;
  }
  BitReader reader(unit.substr(2));
  SequenceParameterSet set;
  reader.bits(4);
  set.subLayers = static_cast<int>(reader.bits(3)) + 1;
  reader.flag();
  if (set.subLayers > 7) return std::nullopt;
  skipProfileTierLevel(reader, set.subLayers);
  reader.golomb(15);
  set.chromaFormat = reader.golomb(3);
  if (set.chromaFormat == 3) set.hasSeparatePlanes = reader.flag();
  set.width = reader.golomb();
  set.height = reader.golomb();
  const int64_t codedWidth = set.width;
  const int64_t codedHeight = set.height;
  if (reader.flag()) crop(reader, set, 1);
  set.bitDepth = static_cast<int>(reader.golomb(8)) + 8;
  const int chromaBitDepth = static_cast<int>(reader.golomb(8)) + 8;
  set.chromaBitDepth = set.chromaFormat == 0 ? set.bitDepth : chromaBitDepth;
  const uint32_t orderBits = reader.golomb(12) + 4;
  const bool hasLayerOrdering = reader.flag();
  for (int layer = hasLayerOrdering ? 0 : set.subLayers - 1; layer < set.subLayers; ++layer) {
    reader.golomb(15);
    reader.golomb(15);
    reader.golomb();
  }
  const uint32_t smallestBlock = reader.golomb(27) + 3;
  const uint32_t largestBlock = smallestBlock + reader.golomb(30);
  const uint32_t smallestTransform = reader.golomb(28) + 2;
  const uint32_t largestTransform = smallestTransform + reader.golomb(30);
  const uint32_t interDepth = reader.golomb();
  const uint32_t intraDepth = reader.golomb();
  if (largestBlock < 4 || largestBlock > 6 || smallestTransform >= smallestBlock ||
      largestTransform > std::min<uint32_t>(largestBlock, 5) ||
      interDepth > largestBlock - smallestTransform ||
      intraDepth > largestBlock - smallestTransform ||
      codedWidth % (int64_t{1} << smallestBlock) != 0 ||
      codedHeight % (int64_t{1} << smallestBlock) != 0) {
    return std::nullopt;
  }
  if (reader.flag() && reader.flag()) skipHEVCScalingLists(reader);
  reader.bits(2);       // Asymmetric motion partitions and sample adaptive offsets.
  if (reader.flag()) {  // Pulse code modulation.
    const auto depth = static_cast<int>(reader.bits(4)) + 1;
    const auto chromaDepth = static_cast<int>(reader.bits(4)) + 1;
    if (std::max(depth, chromaDepth) > set.bitDepth) return std::nullopt;
    reader.golomb();
    reader.golomb();
    reader.flag();
  }
  std::vector<uint32_t> counts;
  const uint32_t shortTermSets = reader.golomb(64);
  for (uint32_t index = 0; index < shortTermSets && !reader.failed(); ++index) {
    skipShortTermReferences(reader, counts);
  }
  if (reader.flag()) {
    const uint32_t longTermPictures = reader.golomb(32);
    for (uint32_t picture = 0; picture < longTermPictures && !reader.failed(); ++picture) {
      reader.bits(static_cast<int>(orderBits));
      reader.flag();
    }
  }
  reader.bits(2);  // Temporal motion vector prediction and strong intra smoothing.
  if (reader.flag()) {
    readPictureDescription(reader, set);
    reader.flag();  // Neutral chroma.
    const bool isFieldSequence = reader.flag();
    const bool hasFieldInformation = reader.flag();
    set.isProgressive = !isFieldSequence && !hasFieldInformation;
  }
  if (reader.failed()) return std::nullopt;
  return set;
}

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

uint32_t bigEndian(std::string_view bytes) {
  uint32_t value = 0;
  for (const char byte : bytes) value = value << 8 | static_cast<uint8_t>(byte);
  return value;
}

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
  const size_t setSize = bigEndian(record.substr(6, 2));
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
    const uint32_t units = bigEndian(record.substr(offset + 1, 2));
    offset += 3;
    for (uint32_t index = 0; index < units; ++index) {
      if (offset + 2 > record.size()) return std::nullopt;
      const size_t size = bigEndian(record.substr(offset, 2));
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
  while (offset + static_cast<int64_t>(prefix + header) <= end) {
    const std::string head = container.bytesAt(offset, prefix + header);
    if (head.size() < prefix + header) return false;
    const auto length = static_cast<int64_t>(bigEndian(std::string_view(head).substr(0, prefix)));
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
