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

PictureHeader pngHeader(const Header& header) {
  // The color types with a bit for a palette, one for color and one for alpha.
  const uint32_t type = header.numberAt(25, 1);
  return {.size = header.sizeAt(16, 20, 4),
          .bitDepth = type & 1 ? 8 : static_cast<int32_t>(header.numberAt(24, 1)),
          .hasAlpha = (type & 4) != 0,
          .isGray = (type & 2) == 0};
}

PictureHeader bitmapHeader(const Header& header) {
  const bool isOldestForm = header.numberAt(14, 4) == 12;
  return {.size = isOldestForm ? header.sizeAt(18, 20, 2) : header.sizeAt(18, 22, 4)};
}

PictureHeader jpegHeader(const Header& header) {
  int64_t offset = 2;
  for (int count = 0; count < kMaxEntries && header.numberAt(offset, 1) == 0xFF; ++count) {
    const uint32_t marker = header.numberAt(offset + 1, 1);
    // Three markers among those that start a frame are of tables.
    if (marker >> 4 == 0xC && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      return {.size = header.sizeAt(offset + 7, offset + 5, 2),
              .bitDepth = static_cast<int32_t>(header.numberAt(offset + 4, 1)),
              .isGray = header.numberAt(offset + 9, 1) == 1};
    }
    offset += marker == 0xFF ? 1 : 2 + header.numberAt(offset + 2, 2);
  }
  return {};
}

PictureHeader tiffHeader(const Header& header) {
  enum Tag : uint32_t {
    kWidth = 256,
    kHeight = 257,
    kBitsPerSample = 258,
    kSamplesPerPixel = 277,
    kExtraSamples = 338,
  };
  constexpr uint32_t kShortType = 3;
  const int64_t directory = header.numberAt(4, 4);
  const int64_t tagCount = std::min<int64_t>(header.numberAt(directory, 2), kMaxEntries);
  PictureHeader found{.bitDepth = 8};
  uint32_t samples = 1;
  for (int64_t index = 0; index < tagCount; ++index) {
    const int64_t entry = directory + 2 + index * 12;
    const uint32_t tag = header.numberAt(entry, 2);
    const int valueBytes = header.numberAt(entry + 2, 2) == kShortType ? 2 : 4;
    const uint32_t value = header.numberAt(entry + 8, valueBytes);
    if (tag == kWidth) found.size.width = value;
    if (tag == kHeight) found.size.height = value;
    if (tag == kSamplesPerPixel) samples = value;
    if (tag == kExtraSamples) found.hasAlpha = true;
    // More than two depths, one for each sample, lie elsewhere; all are alike in practice.
    if (tag == kBitsPerSample) {
      const bool isInPlace = header.numberAt(entry + 4, 4) * valueBytes <= 4;
      found.bitDepth = static_cast<int32_t>(
          isInPlace ? value : header.numberAt(header.numberAt(entry + 8, 4), valueBytes));
    }
  }
  found.isGray = samples - found.hasAlpha < 3;
  return found;
}

PictureHeader sizeOnly(Size size) {
  return {.size = size};
}

struct Format {
  std::string_view signature;
  bool isLittleEndian;
  PictureHeader (*read)(const Header&);
};

constexpr Format kFormats[] = {
    {"\x89PNG\r\n\x1A\n", false, pngHeader},
    {"\xFF\xD8\xFF", false, jpegHeader},
    {"II*\0"sv, true, tiffHeader},
    {"MM\0*"sv, false, tiffHeader},
    {"GIF8", true, [](const Header& header) { return sizeOnly(header.sizeAt(6, 8, 2)); }},
    {"BM", true, bitmapHeader},
    {"8BPS", false, [](const Header& header) { return sizeOnly(header.sizeAt(18, 14, 4)); }},
};

const Format* formatOf(Header& header) {
  const std::string start = header.bytesAt(0, 8);
  const Format* format = std::ranges::find_if(
      kFormats, [&](const Format& row) { return start.starts_with(row.signature); });
  if (format == std::end(kFormats)) return nullptr;
  header.isLittleEndian = format->isLittleEndian;
  return format;
}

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
  const Format* format = formatOf(header);
  const Size size = format ? format->read(header).size : probedSize(file);
  return size.width > 0 && size.height > 0 ? std::optional(size) : std::nullopt;
}

std::optional<PictureHeader> readPictureHeader(const std::string& path) {
  Header header(path);
  const Format* format = formatOf(header);
  if (!format) return std::nullopt;
  const PictureHeader found = format->read(header);
  return found.size.width > 0 && found.size.height > 0 ? std::optional(found) : std::nullopt;
}

}  // namespace ustrel
