// libavformat learns a picture's size only by decoding all of it, so the headers of the common
// formats are read here.

extern "C" {
#include <libavformat/avio.h>
}

#include <algorithm>
#include <cmath>

#include <tramoui/engine/ustrel/media/media.h>
#include <tramoui/engine/ustrel/media/pictures.h>
#include <tramoui/platform/files.h>

namespace ustrel {
namespace {

using namespace std::string_view_literals;
using platform::Size;

// The segments or tags that are looked through for a size.
constexpr int kMaxEntries = 4096;

// Past the end of the file, every byte is 0.
class Header {
 public:
  explicit Header(const std::string& path) {
    avio_open(&input_, ("file:" + path).c_str(), AVIO_FLAG_READ);
  }
  Header(const Header&) = delete;
  ~Header() { avio_closep(&input_); }

  std::string bytesAt(int64_t offset, int count) const {
    std::string bytes(count, '\0');
    if (input_ && avio_seek(input_, offset, SEEK_SET) >= 0) {
      avio_read(input_, reinterpret_cast<unsigned char*>(bytes.data()), count);
    }
    return bytes;
  }

  uint32_t numberAt(int64_t offset, int count) const {
    std::string bytes = bytesAt(offset, count);
    if (isLittleEndian) std::ranges::reverse(bytes);
    uint32_t number = 0;
    for (const char byte : bytes) number = number << 8 | static_cast<uint8_t>(byte);
    return number;
  }

  Size sizeAt(int64_t widthOffset, int64_t heightOffset, int count) const {
    // A bitmap's height is negative when its rows run downwards.
    const auto length = [&](int64_t offset) {
      return std::fabs(static_cast<int32_t>(numberAt(offset, count)));
    };
    return {length(widthOffset), length(heightOffset)};
  }

  bool isLittleEndian = false;

 private:
  AVIOContext* input_ = nullptr;
};

Size bitmapSize(const Header& header) {
  const bool isOldestForm = header.numberAt(14, 4) == 12;
  return isOldestForm ? header.sizeAt(18, 20, 2) : header.sizeAt(18, 22, 4);
}

Size jpegSize(const Header& header) {
  int64_t offset = 2;
  for (int count = 0; count < kMaxEntries && header.numberAt(offset, 1) == 0xFF; ++count) {
    const uint32_t marker = header.numberAt(offset + 1, 1);
    // Three markers among those that start a frame are of tables.
    if (marker >> 4 == 0xC && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      return header.sizeAt(offset + 7, offset + 5, 2);
    }
    offset += marker == 0xFF ? 1 : 2 + header.numberAt(offset + 2, 2);
  }
  return {};
}

Size tiffSize(const Header& header) {
  constexpr uint32_t kWidthTag = 256;
  constexpr uint32_t kHeightTag = 257;
  constexpr uint32_t kShortType = 3;
  const int64_t directory = header.numberAt(4, 4);
  const int64_t tagCount = std::min<int64_t>(header.numberAt(directory, 2), kMaxEntries);
  Size size;
  for (int64_t index = 0; index < tagCount; ++index) {
    const int64_t entry = directory + 2 + index * 12;
    const uint32_t tag = header.numberAt(entry, 2);
    const int valueBytes = header.numberAt(entry + 2, 2) == kShortType ? 2 : 4;
    if (tag == kWidthTag) size.width = header.numberAt(entry + 8, valueBytes);
    if (tag == kHeightTag) size.height = header.numberAt(entry + 8, valueBytes);
  }
  return size;
}

struct Format {
  std::string_view signature;
  bool isLittleEndian;
  Size (*size)(const Header&);
};

constexpr Format kFormats[] = {
    {"\x89PNG\r\n\x1A\n", false, [](const Header& header) { return header.sizeAt(16, 20, 4); }},
    {"\xFF\xD8\xFF", false, jpegSize},
    {"II*\0"sv, true, tiffSize},
    {"MM\0*"sv, false, tiffSize},
    {"GIF8", true, [](const Header& header) { return header.sizeAt(6, 8, 2); }},
    {"BM", true, bitmapSize},
    {"8BPS", false, [](const Header& header) { return header.sizeAt(18, 14, 4); }},
};

// A rarer format is left to the probe, which remembers its answer.
Size probedSize(const CURL& file) {
  const auto extensions = CVideoUtilities::CopySupportedImageFileExtensions();
  if (std::ranges::count(extensions, platform::asciiLowercase(file.pathExtension())) == 0) {
    return {};
  }
  try {
    const auto picture = CVideoUtilities::CMedia::open(file);
    return {static_cast<double>(picture->width()), static_cast<double>(picture->height())};
  } catch (const CException&) {
    return {};
  }
}

}  // namespace

std::optional<Size> pictureSize(const CURL& file) {
  const std::string path = file.getFileSystemPath().value_or("");
  if (!platform::isRegularFile(path)) return std::nullopt;
  Header header(path);
  const std::string start = header.bytesAt(0, 8);
  const Format* format = std::ranges::find_if(
      kFormats, [&](const Format& row) { return start.starts_with(row.signature); });
  const bool isCommon = format != std::end(kFormats);
  header.isLittleEndian = isCommon && format->isLittleEndian;
  const Size size = isCommon ? format->size(header) : probedSize(file);
  return size.width > 0 && size.height > 0 ? std::optional(size) : std::nullopt;
}

}  // namespace ustrel
