#include <algorithm>
#include <bit>
#include <functional>

#include <tramoui/engine/ustrel/media/internal/file_structure.h>

namespace ustrel::probing {
namespace {

constexpr size_t kMaxBoxesPerLevel = 4096;
constexpr size_t kMaxSampleEntrySize = 1 << 16;
constexpr size_t kSampleTableFieldsSize = 8;
constexpr size_t kVideoEntryFieldsSize = 78;
// Of a track header of version 1, up to its alternate group, which follows the times, the
// identifier, the duration and the layer (and is 12 bytes earlier in version 0).
constexpr size_t kTrackHeaderFieldsSize = 48;

// Boxes and chunks are named by four printable characters. Where a walk through them meets other
// bytes, zeros above all, their list has ended.
bool isChunkType(std::string_view type) {
  return type.size() == 4 && std::ranges::all_of(type, [](char c) { return c >= ' ' && c <= '~'; });
}

// Where a box's content lies.
struct Box {
  std::string type;
  uint64_t begin = 0;
  uint64_t end = 0;
};

// The child that starts at `offset`; nothing when it does not fit in its parent.
std::optional<Box> boxAt(const Reader& read, const Box& parent, uint64_t offset) {
  const std::string header = offset < parent.end ? read(offset, 16) : "";
  if (header.size() < 8) return std::nullopt;
  uint64_t size = bigEndian(header, 0, 4);
  const uint64_t headerSize = size == 1 ? 16 : 8;
  if (size == 1) size = bigEndian(header, 8, 8);
  if (size == 0) size = parent.end - offset;
  if (size < headerSize || size > parent.end - offset) return std::nullopt;
  return Box{header.substr(4, 4), offset + headerSize, offset + size};
}

std::vector<Box> children(const Reader& read, const Box& parent, std::string_view type,
                          size_t wanted) {
  std::vector<Box> found;
  auto box = boxAt(read, parent, parent.begin);
  for (size_t count = 0; box && count < kMaxBoxesPerLevel; ++count) {
    if (box->type == type) found.push_back(*box);
    if (found.size() == wanted) break;
    box = boxAt(read, parent, box->end);
  }
  return found;
}

std::optional<Box> descendant(const Reader& read, Box box,
                              std::initializer_list<std::string_view> path) {
  for (const std::string_view type : path) {
    const std::vector<Box> found = children(read, box, type, 1);
    if (found.empty()) return std::nullopt;
    box = found.front();
  }
  return box;
}

// The end of the last box at the top of a file, where an index written last lies.
uint64_t lastBoxEnd(const Container& container) {
  uint64_t end = 0;
  for (size_t count = 0; count < kMaxBoxesPerLevel; ++count) {
    const std::string header = container.bytesAt(platform::saturate<int64_t>(end), 16);
    // Bytes after the last box that are no box header are not looked into.
    const bool isBox = header.size() >= 8 && isChunkType(header.substr(4, 4));
    const uint64_t size = isBox ? bigEndian(header, 0, 4) : 0;
    const uint64_t length = size == 1 ? bigEndian(header, 8, 8) : size;
    if (length < (size == 1 ? 16 : 8) || length > UINT64_MAX - end) break;
    end += length;
  }
  return end;
}

// The end of the last sample in a movie's index, or of the index itself.
uint64_t movieEnd(const Container& container) {
  int64_t end = 0;
  for (AVStream* stream : container.streams()) {
    const int last = avformat_index_get_entries_count(stream) - 1;
    if (const AVIndexEntry* entry = avformat_index_get_entry(stream, last)) {
      end = std::max(end, av_sat_add64(entry->pos, entry->size));
    }
  }
  return std::max(static_cast<uint64_t>(end), lastBoxEnd(container));
}

// A file that was written to a pipe has all ones for its size. The size of a RIFF or IFF chunk
// leaves out the 8 bytes of its header, that of a Wave64 chunk does not.
uint64_t chunkEnd(uint32_t size) {
  return size == UINT32_MAX ? 0 : uint64_t{size} + 8;
}

uint64_t chunkEnd(uint64_t size, uint64_t header) {
  return size == UINT64_MAX || size > UINT64_MAX - header ? 0 : size + header;
}

constexpr std::string_view kMXFKeyPrefix("\x06\x0E\x2B\x34");

// Where the header partition pack says that the footer partition starts.
uint64_t mxfFooterOffset(std::string_view head) {
  const uint64_t length = bigEndian(head, 16, 1);
  const size_t content = 17 + (length & 0x80 ? length & 0x7F : 0);
  return bigEndian(head, content + 24, 8);
}

// The footer partition, its metadata, its index and the random index pack are the last items.
uint64_t mxfEnd(const Reader& read, std::string_view head) {
  const uint64_t footer = mxfFooterOffset(head);
  uint64_t end = footer;
  for (size_t count = 0; footer > 0 && count < kMaxBoxesPerLevel; ++count) {
    const std::string item = read(end, 25);
    if (item.size() < 17 || !item.starts_with(kMXFKeyPrefix)) break;
    const auto first = static_cast<uint8_t>(item[16]);
    const size_t width = first & 0x80 ? first & 0x7F : 0;
    if (width > 8 || item.size() < 17 + width) break;
    const uint64_t length = width > 0 ? bigEndian(item, 17, width) : first;
    if (length > UINT64_MAX / 2 - end) break;
    end += 17 + width + length;
  }
  return end;
}

uint64_t matroskaSegmentEnd(std::string_view head) {
  const size_t segment = head.find("\x18\x53\x80\x67");
  if (segment == head.npos) return 0;
  const int width = std::countl_zero(static_cast<uint8_t>(bigEndian(head, segment + 4, 1))) + 1;
  if (width > 8) return 0;
  const uint64_t unknown = (uint64_t{1} << 7 * width) - 1;
  const uint64_t size = bigEndian(head, segment + 4, width) & unknown;
  return size == unknown ? 0 : segment + 4 + width + size;
}

// Core Audio files list chunks after their header; the last may run to the end of the file.
uint64_t coreAudioEnd(const Reader& read) {
  uint64_t end = 8;
  for (size_t count = 0; count < kMaxBoxesPerLevel; ++count) {
    const std::string header = read(end, 12);
    if (header.size() < 12 || !isChunkType(header.substr(0, 4))) break;
    const uint64_t size = bigEndian(header, 4, 8);
    if (size > UINT64_MAX / 2 - end) break;
    end += 12 + size;
  }
  return end;
}

// The chunks of a PNG run up to the one that ends it; 0 where there are too many to tell.
uint64_t pngEnd(const Reader& read) {
  uint64_t end = 8;
  for (size_t count = 0; count < kMaxBoxesPerLevel; ++count) {
    const std::string header = read(end, 8);
    if (header.size() < 8) return end + 12;
    if (!isChunkType(header.substr(4, 4))) return 0;
    end += 12 + bigEndian(header, 0, 4);
    if (header.substr(4, 4) == "IEND") return end;
  }
  return 0;
}

constexpr std::string_view kWave64Identifier("riff\x2E\x91\xCF\x11\xA5\xD6\x28\xDB\x04\xC1\x00\x00",
                                             16);

}  // namespace

uint64_t statedEnd(const Reader& read) {
  const std::string head = read(0, 128);
  const auto chunkSize = static_cast<uint32_t>(bigEndian(head, 4, 4));
  if (head.starts_with("RIFF")) return chunkEnd(av_bswap32(chunkSize));
  // The wave files that may pass 4 GB give their size in 64 bits: RF64 and BW64 in a chunk of
  // their own, Sony's Wave64 after its header's identifier.
  if ((head.starts_with("RF64") || head.starts_with("BW64")) && head.substr(12, 4) == "ds64") {
    return chunkEnd(av_bswap64(bigEndian(head, 20, 8)), 8);
  }
  if (head.starts_with(kWave64Identifier)) return chunkEnd(av_bswap64(bigEndian(head, 16, 8)), 0);
  if (head.starts_with("FORM")) return chunkEnd(chunkSize);
  if (head.starts_with("\x89PNG\r\n\x1A\n")) return pngEnd(read);
  // A picture exchange file gives its whole size in its header, in either order of bytes.
  if (head.starts_with("SDPX")) return bigEndian(head, 16, 4);
  if (head.starts_with("XPDS")) return av_bswap32(bigEndian(head, 16, 4));
  if (head.starts_with("caff")) return coreAudioEnd(read);
  if (head.starts_with(kMXFKeyPrefix)) return mxfEnd(read, head);
  if (head.starts_with("\x1A\x45\xDF\xA3")) return matroskaSegmentEnd(head);
  return 0;
}

std::vector<SampleEntry> SampleEntry::of(const Container& container) {
  std::vector<SampleEntry> entries(container.streams().size());
  if (!container.isMovie()) return entries;
  const Reader read = [&](uint64_t offset, size_t count) {
    return container.bytesAt(platform::saturate<int64_t>(offset), count);
  };
  const auto movie = descendant(read, {"", 0, static_cast<uint64_t>(container.size())}, {"moov"});
  if (!movie) return entries;

  // Tracks become streams in their order; cover art in between becomes one too.
  const std::vector<Box> tracks = children(read, *movie, "trak", kMaxBoxesPerLevel);
  auto track = tracks.begin();
  for (const AVStream* stream : container.streams()) {
    const bool isCoverArt = stream->disposition == AV_DISPOSITION_ATTACHED_PIC;
    if (isCoverArt || track == tracks.end()) continue;
    SampleEntry& entry = entries[stream->index];
    if (const auto header = descendant(read, *track, {"tkhd"})) {
      const std::string fields = read(header->begin, kTrackHeaderFieldsSize);
      entry.alternateGroup_ = static_cast<uint16_t>(
          bigEndian(fields, fields.starts_with('\1') ? 46 : 34, sizeof(uint16_t)));
    }
    const auto table = descendant(read, *track++, {"mdia", "minf", "stbl", "stsd"});
    const auto first = table ? boxAt(read, *table, table->begin + kSampleTableFieldsSize) : table;
    if (!first) continue;
    entry.type_ = first->type;
    entry.content_ = read(first->begin, std::min(first->end - first->begin, kMaxSampleEntrySize));
  }
  return entries;
}

bool SampleEntry::isEncrypted() const {
  constexpr std::string_view kTypes[] = {"encv", "enca", "drmi", "drms", "aavd"};
  return std::ranges::count(kTypes, type_) > 0;
}

std::optional<std::string_view> SampleEntry::extension(
    std::initializer_list<std::string_view> path) const {
  const Reader read = [this](uint64_t offset, size_t count) {
    return content_.substr(offset, count);
  };
  const auto box = descendant(read, {type_, kVideoEntryFieldsSize, content_.size()}, path);
  if (!box) return std::nullopt;
  return std::string_view(content_).substr(box->begin, box->end - box->begin);
}

bool isTruncated(const Container& container) {
  const uint64_t end = container.isMovie() ? movieEnd(container) : container.statedEnd();
  return end > static_cast<uint64_t>(container.size());
}

uint64_t bigEndian(std::string_view bytes, size_t offset, size_t count) {
  uint64_t number = 0;
  for (const char byte : bytes.substr(std::min(offset, bytes.size()), count)) {
    number = number << 8 | static_cast<uint8_t>(byte);
  }
  return number;
}

}  // namespace ustrel::probing
