/*
 * Builds boxes as bytes and patches finished movies: each patch reads the whole file, edits it in
 * memory and writes it back.
 */
#include "support/movie_boxes.h"

#include "support/support.h"

namespace tramoui::test {

std::string bigEndian32(uint32_t number) {
  std::string bytes;
  for (const int shift : {24, 16, 8, 0}) bytes += static_cast<char>(number >> shift);
  return bytes;
}

std::string box(std::string_view type, std::string_view content) {
  // The size includes its own four bytes and the type's, so an empty box says 8.
  return bigEndian32(8 + content.size()).append(type).append(content);
}

void extendSampleEntry(const std::string& path, const std::string& boxes) {
  std::string file = readFile(path).value();
  const auto grow = [&](size_t start) {
    uint32_t size = 0;
    for (const char byte : file.substr(start, 4)) size = size << 8 | static_cast<uint8_t>(byte);
    file.replace(start, 4, bigEndian32(size + boxes.size()));
  };
  // Searched from the end, since media data ahead of the header may contain the same letters.
  size_t at = file.rfind("moov");
  for (const char* type : {"moov", "trak", "mdia", "minf", "stbl", "stsd"}) {
    at = file.find(type, at);
    // Every enclosing box must grow by the same amount; its size sits just before its type.
    grow(at - 4);
  }
  const size_t entry = at + 12;
  grow(entry);
  // Skips the 8-byte header and 78 bytes of fixed video fields, landing before the entry's own
  // boxes.
  file.insert(entry + 86, boxes);
  ASSERT_TRUE(writeFile(path, file));
}

void makeTracksAlternatives(const std::string& path) {
  std::string file = readFile(path).value();
  for (size_t at = file.find("tkhd"); at != file.npos; at = file.find("tkhd", at + 4)) {
    // After the version and flags, the times, identifier and duration, and the layer.
    const size_t group = at + 4 + (file[at + 4] == 1 ? 46 : 34);
    file.replace(group, 2, std::string("\0\1", 2));
  }
  ASSERT_TRUE(writeFile(path, file));
}

}  // namespace tramoui::test
