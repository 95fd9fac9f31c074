#include <tramoui/engine/ustrel/media/internal/source.h>

#include "support/support.h"

namespace tramoui::test {
namespace {

using ustrel::probing::Source;

std::string pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t at = 0; at < size; ++at) bytes[at] = static_cast<char>((at * 7 + at / 251) & 0xFF);
  return bytes;
}

// What the file holds from `offset` on, as far as `count` reaches.
std::string expected(const std::string& content, int64_t offset, size_t count) {
  if (offset >= std::ssize(content)) return "";
  return content.substr(static_cast<size_t>(offset), count);
}

std::string readAt(const Source& source, int64_t offset, size_t count) {
  std::string bytes(count, '\0');
  const int64_t read =
      source.readAt(offset, {reinterpret_cast<unsigned char*>(bytes.data()), count});
  EXPECT_GE(read, 0);
  bytes.resize(static_cast<size_t>(std::max<int64_t>(read, 0)));
  return bytes;
}

// Small reads come from blocks that it keeps, large ones from the file: in any order, they give the
// file's bytes, up to its end and no further.
TEST(Source, ReadsWhatTheFileHoldsInAnyOrder) {
  for (const size_t size : {size_t{0}, size_t{100}, size_t{16 << 10}, size_t{200'000}}) {
    const std::string content = pattern(size);
    const auto source = Source::open(scratchFile("source.bin", content));
    const std::pair<int64_t, size_t> reads[] = {
        {0, 16},       {20, 16},      {16'380, 16},  {16'384, 8},    {0, 8192},
        {180'000, 16}, {199'990, 16}, {199'999, 4},  {200'000, 16},  {250'000, 16},
        {40, 16},      {70'000, 48},  {0, 32'768},   {10, 100'000},  {16'383, 16'384},
        {100, 1},      {99, 2},       {16'000, 900}, {199'000, 999}, {120'000, 16},
        {180'010, 16}, {16'390, 16},  {60'000, 16},  {0, 300'000},   {5, 16'379},
    };
    for (const auto& [offset, count] : reads) {
      EXPECT_EQ(readAt(*source, offset, count), expected(content, offset, count))
          << size << " bytes, " << count << " at " << offset;
    }
    EXPECT_EQ(source->bytesAt(90, 20), expected(content, 90, 20));
  }
}

}  // namespace
}  // namespace tramoui::test
