extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <vector>

#include <tramoui/engine/ustrel/media/internal/bit_reader.h>
#include <tramoui/engine/ustrel/media/internal/sequence_sets.h>

// The syntax is that of ITU-T H.264 (7.3.2.1, E.1) and H.265 (7.3.2.2, E.2).
namespace ustrel::probing {
namespace {

constexpr int kAVCSequenceSetType = 7;
constexpr int kHEVCSequenceSetType = 33;
// The profiles whose sequence parameter sets state their chroma format and depths, as FFmpeg
// knows them, and those that do not. A set of another profile is not read.
constexpr uint32_t kChromaProfiles[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 144};
constexpr uint32_t kPlainProfiles[] = {66, 77, 88};
// The index is the aspect code as the bitstream carries it, so the order must stay as it is. Entry
// 0, with a numerator of 0, stands for an unspecified ratio.
constexpr AVRational kAspectRatios[] = {{0, 1},   {1, 1},    {12, 11}, {10, 11}, {16, 11}, {40, 33},
                                        {24, 11}, {20, 11},  {32, 11}, {80, 33}, {18, 11}, {15, 11},
                                        {64, 33}, {160, 99}, {4, 3},   {3, 2},   {2, 1}};
constexpr uint32_t kExtendedAspectRatio = 255;
constexpr uint32_t kMaxReferenceFrames = 16;

// The window of a coded picture that is shown, in units of its chroma samples.
void crop(BitReader& reader, SequenceParameterSet& set, int64_t rows) {
  // Format 1 (4:2:0) halves chroma both ways and format 2 (4:2:2) only across, so an offset of one
  // unit covers two luma samples there. `rows` is 2 for pictures that may be coded as fields,
  // which doubles the vertical step again. A 4:2:0 frame coded 1088 high with a bottom offset of 4
  // loses 4 * 2 = 8 rows and shows 1080; with fields the offset would be 2.
  const int64_t stepX = set.chromaFormat == 1 || set.chromaFormat == 2 ? 2 : 1;
  const int64_t stepY = (set.chromaFormat == 1 ? 2 : 1) * rows;
  // Separate statements fix the order of the reads, which a single expression would leave to the
  // compiler.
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
    // Code 255 is followed by an explicit ratio of two 16-bit numbers. Codes 0 to 16 pick from the
    // table, and 17 to 254 fail the whole set.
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
      // The codes have the same numbers as FFmpeg's enumerations, so a byte can be cast directly.
      // FFmpeg gives no name to a value it doesn't know, and such a value becomes unspecified
      // without failing the set.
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

// Walks one list only to find where it ends, as the values are not kept. Each delta is added to
// the last value modulo 256, and a result of 0 means that no more deltas follow. With a first
// delta of -8, (8 - 8 + 256) % 256 is 0, so the remaining rounds read nothing.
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

// The number of buffers is coded less one, so there is at least one round of two sizes and a flag.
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

// Expects `isProgressive` to be set already from the frame coding, since it can only clear it.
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
  // This bit exists only when at least one of the two decoder descriptions was present; reading it
  // otherwise would shift everything after it.
  if (hasNetworkDecoder || hasCodingDecoder) reader.flag();  // Low delay.
  if (reader.flag()) set.isProgressive = false;              // A picture structure.
  if (reader.flag()) {                                       // Restrictions of the bitstream.
    reader.flag();
    for (int bound = 0; bound < 4; ++bound) reader.golomb(31);
    reader.golomb(kMaxReferenceFrames);  // Frames reordered.
    reader.golomb(31);
  }
}

// `subLayers` counts from 1, and the caller must have limited it to 7 before this call. All the
// presence flags come first and the data they announce follows, hence the two loops over
// `present`.
void skipProfileTierLevel(BitReader& reader, int subLayers) {
  reader.bits(32);  // The general profile, tier and level, in 96 bits.
  reader.bits(32);
  reader.bits(32);
  std::vector<std::pair<bool, bool>> present(static_cast<size_t>(subLayers - 1));
  for (auto& [profile, level] : present) {
    profile = reader.flag();
    level = reader.flag();
  }
  // Padding fills the flags up to eight pairs: with 3 sub-layers two pairs were read, and 2 * (9 -
  // 3) = 12 bits remain.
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
    // The largest size has only matrices 0 and 3, so the step is 3 there.
    for (int matrix = 0; matrix < 6 && !reader.failed(); matrix += size == 3 ? 3 : 1) {
      if (!reader.flag()) {
        // The list is copied from an earlier one, or from the defaults, and has no coefficients of
        // its own. The distance back can't exceed the number of matrices before it.
        reader.golomb(static_cast<uint32_t>(size == 3 ? matrix / 3 : matrix));
        continue;
      }
      if (size > 1) {
        const int64_t first = reader.signedGolomb();
        if (first < -7 || first > 247) reader.fail();
      }
      // 16 coefficients for the smallest size, and 64 for the others, since 1 << 8 and 1 << 10 are
      // capped.
      for (int coefficient = 0; coefficient < std::min(64, 1 << (4 + (size << 1))); ++coefficient) {
        const int64_t delta = reader.signedGolomb();
        if (delta < -128 || delta > 127) reader.fail();
      }
    }
  }
}

// Each set may be predicted from the one before; `counts` holds the number of pictures of each.
void skipShortTermReferences(BitReader& reader, std::vector<uint32_t>& counts) {
  // The first set has no prediction flag, so the test for empty must come before the read.
  if (!counts.empty() && reader.flag()) {
    reader.flag();
    const uint32_t distance = reader.golomb();
    if (distance > 32767) reader.fail();
    uint32_t pictures = 0;
    // One more round than the previous set has pictures, hence `<=`. The second flag is in the
    // stream only when the first is 0, which the short circuit follows. After a set of 2 pictures,
    // the bits 1, 01, 00 give three rounds and a count of 2.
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
  // Must be pushed for every set, because the next one may take its number of rounds from it.
  counts.push_back(before + after);
}

}  // namespace

std::optional<SequenceParameterSet> readAVCSequenceSet(std::string_view unit) {
  // The mask drops the two bits of reference importance, so 0x67 and 0x27 both give 7, while a set
  // top bit makes the comparison fail.
  if (unit.empty() || (unit[0] & 0x9F) != kAVCSequenceSetType) return std::nullopt;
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
      // The first six lists are 4x4 and the rest 8x8. Only 4:4:4 has twelve, as its chroma planes
      // have 8x8 lists too.
      for (int list = 0; list < (set.chromaFormat == 3 ? 12 : 8); ++list) {
        if (reader.flag()) skipScalingList(reader, list < 6 ? 16 : 64);
      }
    }
  }
  reader.golomb(12);
  // Type 2 has no further fields, so neither branch below reads anything for it.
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
  // When fields are allowed, the height is stated in units of two macroblock rows: 34 rows give 34
  // * 16 * 2 = 1088.
  const int64_t fieldRows = isFrameCoded ? 1 : 2;
  set.isProgressive = isFrameCoded;
  set.width = columns * 16;
  set.height = rows * 16 * fieldRows;
  if (reader.flag()) crop(reader, set, fieldRows);
  if (reader.flag()) readAVCUsability(reader, set);
  // Failures are gathered in the reader and tested here, so a set that broke off anywhere is
  // dropped whole.
  if (reader.failed()) return std::nullopt;
  return set;
}

std::optional<SequenceParameterSet> readHEVCSequenceSet(std::string_view unit) {
  // Of the base layer alone.
  if (unit.size() < 2 || (unit[0] & 0xFF) >> 1 != kHEVCSequenceSetType || (unit[1] & 0xF8) != 0) {
    return std::nullopt;
  }
  BitReader reader(unit.substr(2));
  SequenceParameterSet set;
  reader.bits(4);
  set.subLayers = static_cast<int>(reader.bits(3)) + 1;
  reader.flag();
  // The three bits can give 8, which has to be refused before the sub-layers are skipped.
  if (set.subLayers > 7) return std::nullopt;
  skipProfileTierLevel(reader, set.subLayers);
  reader.golomb(15);
  set.chromaFormat = reader.golomb(3);
  if (set.chromaFormat == 3) set.hasSeparatePlanes = reader.flag();
  set.width = reader.golomb();
  set.height = reader.golomb();
  // Kept from before the crop, because the block size check below applies to the coded size. A
  // height of 1088 is a multiple of 16, but the 1080 shown is not.
  const int64_t codedWidth = set.width;
  const int64_t codedHeight = set.height;
  if (reader.flag()) crop(reader, set, 1);
  set.bitDepth = static_cast<int>(reader.golomb(8)) + 8;
  const int chromaBitDepth = static_cast<int>(reader.golomb(8)) + 8;
  // The chroma depth is in the stream even for monochrome, so it is read regardless and then
  // replaced.
  set.chromaBitDepth = set.chromaFormat == 0 ? set.bitDepth : chromaBitDepth;
  const uint32_t orderBits = reader.golomb(12) + 4;
  const bool hasLayerOrdering = reader.flag();
  // Without the flag only the highest sub-layer is described: with 3 sub-layers the loop starts at
  // 2 and runs once.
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
  // The order of these tests matters. The first ones ensure that the transform is smaller than the
  // largest block, so the unsigned differences can't wrap, and that the shifts are by 6 at most.
  if (largestBlock < 4 || largestBlock > 6 || smallestTransform >= smallestBlock ||
      largestTransform > std::min<uint32_t>(largestBlock, 5) ||
      interDepth > largestBlock - smallestTransform ||
      intraDepth > largestBlock - smallestTransform ||
      codedWidth % (int64_t{1} << smallestBlock) != 0 ||
      codedHeight % (int64_t{1} << smallestBlock) != 0) {
    return std::nullopt;
  }
  // The second flag follows only if the first is set; without it, default lists apply and there is
  // nothing to skip.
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
      // These picture numbers have no fixed length; their width, 4 to 16 bits, was stated earlier
      // in the set.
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
    // Pictures that are fields, or that carry their own field information, make the stream count
    // as not progressive. The rest of the set is left unread, as nothing in it is needed here.
    set.isProgressive = !isFieldSequence && !hasFieldInformation;
  }
  if (reader.failed()) return std::nullopt;
  return set;
}

}  // namespace ustrel::probing
