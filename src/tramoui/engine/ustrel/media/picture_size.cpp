// libavformat learns a picture's size only by decoding all of it, so the headers of the common
// formats are read here.

extern "C" {
#include <libavutil/rational.h>
}

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

#include <tramoui/engine/ustrel/media/internal/file_structure.h>
#include <tramoui/engine/ustrel/media/internal/source.h>
#include <tramoui/engine/ustrel/media/media.h>
#include <tramoui/engine/ustrel/media/pictures.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>

namespace ustrel {
namespace {

using namespace std::string_view_literals;
using platform::Size;

// The segments or tags that are looked through for a size.
constexpr int kMaxEntries = 4096;

// Past the end of the file, every byte is 0.
class Header {
 public:
  explicit Header(const probing::Source& source) : source_(source) {}
  Header(const Header&) = delete;

  std::string bytesAt(int64_t offset, int count) const {
    std::string bytes = source_.bytesAt(offset, count);
    bytes.resize(count, '\0');
    return bytes;
  }

  uint32_t numberAt(int64_t offset, int count) const {
    std::string bytes = bytesAt(offset, count);
    if (isLittleEndian) std::ranges::reverse(bytes);
    return static_cast<uint32_t>(probing::bigEndian(bytes));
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
  const probing::Source& source_;
};

// Chunks, boxes and attributes are looked through up to the pixels, which follow them.
template <class Visit>
void walk(int64_t offset, const Visit& visit) {
  for (int count = 0; count < kMaxEntries && offset >= 0; ++count) {
    const std::optional<int64_t> next = visit(offset);
    if (!next || *next <= offset) return;
    offset = *next;
  }
}

PictureHeader pngHeader(const Header& header) {
  // The color types with a bit for a palette, one for color and one for alpha.
  const uint32_t type = header.numberAt(25, 1);
  PictureHeader found{.size = header.sizeAt(16, 20, 4),
                      .bitDepth = type & 1 ? 8 : static_cast<int32_t>(header.numberAt(24, 1)),
                      .hasAlpha = (type & 4) != 0,
                      .isGray = (type & 2) == 0};
  walk(8, [&](int64_t chunk) -> std::optional<int64_t> {
    const std::string name = header.bytesAt(chunk + 4, 4);
    if (name == "IDAT" || name == "IEND" || name == std::string(4, '\0')) return std::nullopt;
    // Transparency, by color or for each entry of a palette.
    if (name == "tRNS") found.hasAlpha = true;
    if (name == "pHYs") {
      found.aspectNumerator = header.numberAt(chunk + 8, 4);
      found.aspectDenominator = header.numberAt(chunk + 12, 4);
    }
    return chunk + 12 + header.numberAt(chunk, 4);
  });
  return found;
}

PictureHeader bitmapHeader(const Header& header) {
  constexpr uint32_t kColorMasks = 3;
  // The masks of red, green, blue and alpha follow the 40 bytes of the first form of the header,
  // inside the later forms.
  constexpr int64_t kAlphaMask = 14 + 40 + 3 * 4;
  const uint32_t infoSize = header.numberAt(14, 4);
  const bool isOldestForm = infoSize == 12;
  const uint32_t bitCount = header.numberAt(isOldestForm ? 24 : 28, 2);
  const uint32_t compression = isOldestForm ? 0 : header.numberAt(30, 4);
  const bool hasAlphaMask = infoSize >= 56 && header.numberAt(kAlphaMask, 4) != 0;
  // Plain pixels, two kinds of runs and color masks: FFmpeg decodes no other compression.
  return {.size = isOldestForm ? header.sizeAt(18, 20, 2) : header.sizeAt(18, 22, 4),
          .bitDepth = bitCount == 16 ? 5 : 8,
          .hasAlpha = bitCount == 32 && (compression != kColorMasks || hasAlphaMask),
          .undecodable = compression > kColorMasks
                             ? "its pixels are compressed in a way that FFmpeg does not decode"
                             : ""};
}

PictureHeader jpegHeader(const Header& header) {
  PictureHeader found;
  int64_t offset = 2;
  for (int count = 0; count < kMaxEntries && header.numberAt(offset, 1) == 0xFF; ++count) {
    const uint32_t marker = header.numberAt(offset + 1, 1);
    if (marker == 0xE0 && header.bytesAt(offset + 4, 5) == std::string_view("JFIF\0", 5)) {
      found.aspectNumerator = header.numberAt(offset + 12, 2);
      found.aspectDenominator = header.numberAt(offset + 14, 2);
    }
    // Three markers among those that start a frame are of tables; the last starts one of JPEG-LS.
    if ((marker >> 4 == 0xC && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) ||
        marker == 0xF7) {
      found.size = header.sizeAt(offset + 7, offset + 5, 2);
      found.bitDepth = static_cast<int32_t>(header.numberAt(offset + 4, 1));
      found.isGray = header.numberAt(offset + 9, 1) == 1;
      // Of the frames of JPEG, FFmpeg decodes the baseline, extended, progressive and lossless
      // ones, not those coded hierarchically or arithmetically.
      if (marker >= 0xC5 && marker <= 0xCF) {
        found.undecodable = "its frame is coded in a way that FFmpeg does not decode";
      }
      return found;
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
    kCompression = 259,
    kSamplesPerPixel = 277,
    kXResolution = 282,
    kYResolution = 283,
    kExtraSamples = 338,
    kSampleFormat = 339,
  };
  constexpr uint32_t kFloatingPoint = 3;
  // None, three of fax, LZW, two of JPEG, two of deflate, PackBits and LZMA.
  constexpr uint32_t kDecodedCompressions[] = {1, 2, 3, 4, 5, 6, 7, 8, 32773, 32946, 34925};
  constexpr uint32_t kShortType = 3;
  const int64_t directory = header.numberAt(4, 4);
  const int64_t tagCount = std::min<int64_t>(header.numberAt(directory, 2), kMaxEntries);
  PictureHeader found{.bitDepth = 8};
  uint32_t samples = 1;
  bool isFloatingPoint = false;
  uint64_t resolutions[2][2] = {};
  for (int64_t index = 0; index < tagCount; ++index) {
    const int64_t entry = directory + 2 + index * 12;
    const uint32_t tag = header.numberAt(entry, 2);
    const int valueBytes = header.numberAt(entry + 2, 2) == kShortType ? 2 : 4;
    const uint32_t value = header.numberAt(entry + 8, valueBytes);
    // Of a list of values, one for each sample, that lies elsewhere when it takes more than four
    // bytes; all are alike in practice.
    const auto first = [&] {
      const bool isInPlace = header.numberAt(entry + 4, 4) * valueBytes <= 4;
      return isInPlace ? value : header.numberAt(header.numberAt(entry + 8, 4), valueBytes);
    };
    if (tag == kWidth) found.size.width = value;
    if (tag == kHeight) found.size.height = value;
    if (tag == kSamplesPerPixel) samples = value;
    if (tag == kExtraSamples) found.hasAlpha = true;
    if (tag == kSampleFormat) isFloatingPoint = first() == kFloatingPoint;
    if (tag == kCompression && std::ranges::count(kDecodedCompressions, value) == 0) {
      found.undecodable = "its compression is one that FFmpeg does not decode";
    }
    if (tag == kBitsPerSample) found.bitDepth = static_cast<int32_t>(first());
    if (tag == kXResolution || tag == kYResolution) {
      const uint32_t fraction = header.numberAt(entry + 8, 4);
      resolutions[tag - kXResolution][0] = header.numberAt(fraction, 4);
      resolutions[tag - kXResolution][1] = header.numberAt(fraction + 4, 4);
    }
  }
  found.isGray = samples - found.hasAlpha < 3;
  // FFmpeg decodes samples of up to 16 bits, and those of floating point as if they were integers.
  if (found.bitDepth > 16 && found.undecodable.empty()) {
    found.undecodable = isFloatingPoint
                            ? "its samples are floating-point numbers of more than 16 bits, which "
                              "FFmpeg does not decode"
                            : "its samples have more than the 16 bits that FFmpeg decodes";
  }
  // Pixels per unit across and down: the more there are across, the narrower each one is. Each
  // product of two 32-bit numbers fits in 64 bits.
  const auto& [across, down] = resolutions;
  uint64_t numerator = down[0] * across[1];
  uint64_t denominator = down[1] * across[0];
  if (const uint64_t common = std::gcd(numerator, denominator); common > 0) {
    numerator /= common;
    denominator /= common;
  }
  while (numerator > INT64_MAX || denominator > INT64_MAX) {
    numerator >>= 1;
    denominator >>= 1;
  }
  found.aspectNumerator = static_cast<int64_t>(numerator);
  found.aspectDenominator = static_cast<int64_t>(denominator);
  return found;
}

// Of the first image element; the rest of a file are alike in practice.
PictureHeader dpxHeader(const Header& header) {
  enum Descriptor : uint32_t { kAlpha = 4, kLuma = 6, kRGBA = 51, kABGR = 52 };
  constexpr uint32_t kLumaAlpha[] = {101, 103};  // Luma and chroma with alpha.
  const uint32_t descriptor = header.numberAt(800, 1);
  PictureHeader found{.size = header.sizeAt(772, 776, 4),
                      .bitDepth = static_cast<int32_t>(header.numberAt(803, 1)),
                      .hasAlpha = descriptor == kAlpha || descriptor == kRGBA ||
                                  descriptor == kABGR ||
                                  std::ranges::count(kLumaAlpha, descriptor) > 0,
                      .isGray = descriptor == kLuma,
                      .aspectNumerator = header.numberAt(1628, 4),
                      .aspectDenominator = header.numberAt(1632, 4)};
  // The codes of SMPTE 268M for the television systems, as those of H.273.
  constexpr std::pair<uint32_t, int32_t> kTransfers[] = {{2, 8}, {5, 1}, {6, 1}, {7, 6},
                                                         {8, 6}, {9, 6}, {10, 5}};
  constexpr std::pair<uint32_t, int32_t> kPrimaries[] = {{5, 1}, {6, 1}, {7, 5},
                                                         {8, 6}, {9, 6}, {10, 5}};
  const auto coded = [&](const auto& table, int64_t offset) {
    const auto row =
        std::ranges::find(table, header.numberAt(offset, 1), &std::pair<uint32_t, int32_t>::first);
    return row == std::end(table) ? 2 : row->second;
  };
  found.transfer = coded(kTransfers, 801);
  found.primaries = coded(kPrimaries, 802);
  return found;
}

// A list of attributes, each a name, a type, a size and a value, up to an empty name.
PictureHeader openEXRHeader(const Header& header) {
  enum PixelType : uint32_t { kHalf = 1 };
  PictureHeader found;
  walk(8, [&](int64_t attribute) -> std::optional<int64_t> {
    const std::string text = header.bytesAt(attribute, 2 * 256 + 2);
    const size_t nameEnd = text.find('\0');
    const size_t typeEnd = text.find('\0', nameEnd + 1);
    if (nameEnd == 0 || typeEnd == text.npos) return std::nullopt;
    const std::string name = text.substr(0, nameEnd);
    const int64_t value = attribute + static_cast<int64_t>(typeEnd) + 5;
    const int64_t size = header.numberAt(value - 4, 4);
    if (name == "displayWindow") {
      const auto extent = [&](int64_t from) {
        const auto low = static_cast<int32_t>(header.numberAt(from, 4));
        const auto high = static_cast<int32_t>(header.numberAt(from + 8, 4));
        return std::max<double>(static_cast<double>(high) - low + 1, 0);
      };
      found.size = {extent(value), extent(value + 4)};
    }
    if (name == "pixelAspectRatio") {
      const uint32_t bits = header.numberAt(value, 4);
      const AVRational ratio = av_d2q(std::bit_cast<float>(bits), 1 << 16);
      found.aspectNumerator = ratio.num;
      found.aspectDenominator = ratio.den;
    }
    if (name == "channels") {
      bool hasColor = false;
      walk(value, [&](int64_t channel) -> std::optional<int64_t> {
        const std::string channelName = header.bytesAt(channel, 256);
        const size_t end = channelName.find('\0');
        if (end == 0 || end == channelName.npos) return std::nullopt;
        const std::string_view last = std::string_view(channelName).substr(0, end);
        const std::string_view base = last.substr(last.rfind('.') + 1);
        const int32_t depth = header.numberAt(channel + end + 1, 4) == kHalf ? 16 : 32;
        if (base == "A") found.hasAlpha = true;
        if (base == "R" || base == "G" || base == "B") hasColor = true;
        found.bitDepth = std::max(found.bitDepth, depth);
        return channel + static_cast<int64_t>(end) + 17;
      });
      found.isGray = !hasColor;
    }
    return value + size;
  });
  return found;
}

PictureHeader targaHeader(const Header& header) {
  constexpr uint32_t kColorMapped = 1;
  constexpr uint32_t kGray = 3;
  constexpr uint32_t kCompressed = 8;
  constexpr uint32_t kDepths[] = {8, 15, 16, 24, 32};
  // The format has no signature, so that its fields must make sense together.
  const uint32_t hasMap = header.numberAt(1, 1);
  const uint32_t type = header.numberAt(2, 1) & ~kCompressed;
  const uint32_t mapDepth = header.numberAt(7, 1);
  const uint32_t depth = header.numberAt(16, 1);
  const bool isMapped = type == kColorMapped;
  if (hasMap > 1 || type < kColorMapped || type > kGray ||
      std::ranges::count(kDepths, depth) == 0 ||
      (isMapped && (hasMap != 1 || std::ranges::count(kDepths, mapDepth) == 0 || depth > 16))) {
    return {};
  }
  const uint32_t colorDepth = isMapped ? mapDepth : depth;
  return {.size = header.sizeAt(12, 14, 2),
          .bitDepth = colorDepth == 15 || colorDepth == 16 ? 5 : 8,
          .hasAlpha = colorDepth == 32,
          .isGray = type == kGray};
}

// A codestream, alone or in the box of a file of the JPEG 2000 family.
PictureHeader jpeg2000Header(const Header& header) {
  constexpr uint32_t kStartAndSize = 0xFF4FFF51;
  int64_t stream = 0;
  if (header.numberAt(0, 4) != kStartAndSize) {
    stream = -1;
    walk(0, [&](int64_t box) -> std::optional<int64_t> {
      const uint32_t size = header.numberAt(box, 4);
      const bool isLarge = size == 1;
      if (header.bytesAt(box + 4, 4) == "jp2c") {
        stream = box + (isLarge ? 16 : 8);
        return std::nullopt;
      }
      if (size == 0 || (isLarge && header.numberAt(box + 8, 4) != 0)) return std::nullopt;
      return box + (isLarge ? header.numberAt(box + 12, 4) : size);
    });
  }
  if (stream < 0 || header.numberAt(stream, 4) != kStartAndSize) return {};
  const auto extent = [&](int64_t offset) {
    return std::max<double>(static_cast<double>(header.numberAt(stream + offset, 4)) -
                                header.numberAt(stream + offset + 8, 4),
                            0);
  };
  const uint32_t components = header.numberAt(stream + 40, 2);
  return {.size = {extent(8), extent(12)},
          .bitDepth = static_cast<int32_t>((header.numberAt(stream + 42, 1) & 0x7F) + 1),
          .hasAlpha = components == 2 || components == 4,
          .isGray = components <= 2};
}

PictureHeader sgiHeader(const Header& header) {
  const uint32_t bytesPerSample = header.numberAt(3, 1);
  const uint32_t channels = header.numberAt(10, 2);
  if (bytesPerSample < 1 || bytesPerSample > 2) return {};
  return {.size = header.sizeAt(6, 8, 2),
          .bitDepth = static_cast<int32_t>(8 * bytesPerSample),
          .hasAlpha = channels == 2 || channels == 4,
          .isGray = channels <= 2};
}

// Extended, lossless or lossy, by the first chunk.
PictureHeader webpHeader(const Header& header) {
  const std::string chunk = header.bytesAt(12, 4);
  const auto plus = [&](int64_t offset) { return header.numberAt(offset, 3) + 1.0; };
  if (chunk == "VP8X") {
    constexpr uint32_t kAlpha = 0x10;
    constexpr uint32_t kAnimation = 0x02;
    const uint32_t flags = header.numberAt(20, 1);
    return {.size = {plus(24), plus(27)},
            .bitDepth = 8,
            .hasAlpha = (flags & kAlpha) != 0,
            .undecodable =
                flags & kAnimation ? "it is animated, and FFmpeg decodes no animated WebP" : ""};
  }
  if (chunk == "VP8L" && header.numberAt(20, 1) == 0x2F) {
    const uint32_t bits = header.numberAt(21, 4);
    return {.size = {(bits & 0x3FFF) + 1.0, (bits >> 14 & 0x3FFF) + 1.0},
            .bitDepth = 8,
            .hasAlpha = (bits >> 28 & 1) != 0};
  }
  if (chunk == "VP8 " && header.numberAt(23, 3) == 0x2A019D) {
    return {.size = {static_cast<double>(header.numberAt(26, 2) & 0x3FFF),
                     static_cast<double>(header.numberAt(28, 2) & 0x3FFF)},
            .bitDepth = 8};
  }
  return {};
}

PictureHeader photoshopHeader(const Header& header) {
  enum Mode : uint32_t { kGray = 1, kCMYK = 4, kDuotone = 8 };
  const uint32_t mode = header.numberAt(24, 2);
  const bool isGray = mode == kGray || mode == kDuotone;
  const uint32_t colors = isGray ? 1 : mode == kCMYK ? 4 : 3;
  return {.size = header.sizeAt(18, 14, 4),
          .bitDepth = static_cast<int32_t>(header.numberAt(22, 2)),
          .hasAlpha = header.numberAt(12, 2) > colors,
          .isGray = isGray};
}

PictureHeader gifHeader(const Header& header) {
  return {.size = header.sizeAt(6, 8, 2), .bitDepth = 8};
}

struct Format {
  std::string_view signature;
  bool isLittleEndian;
  PictureHeader (*read)(const Header&);
  /// For a format without a signature.
  std::string_view extension = {};
};

constexpr Format kFormats[] = {
    {"\x89PNG\r\n\x1A\n", false, pngHeader},
    {"\xFF\xD8\xFF", false, jpegHeader},
    {"II*\0"sv, true, tiffHeader},
    {"MM\0*"sv, false, tiffHeader},
    {"GIF8", true, gifHeader},
    {"BM", true, bitmapHeader},
    {"8BPS", false, photoshopHeader},
    {"SDPX", false, dpxHeader},
    {"XPDS", true, dpxHeader},
    {"\x76\x2F\x31\x01", true, openEXRHeader},
    {"\xFF\x4F\xFF\x51", false, jpeg2000Header},
    {"\0\0\0\x0CjP  "sv, false, jpeg2000Header},
    {"\x01\xDA", false, sgiHeader},
    {"RIFF", true, webpHeader},
    {"", true, targaHeader, "tga"},
};

const Format* formatOf(Header& header, const std::string& path) {
  const std::string start = header.bytesAt(0, 12);
  const std::string extension = platform::asciiLowercase(platform::pathExtension(path));
  const Format* format = std::ranges::find_if(kFormats, [&](const Format& row) {
    return row.signature.empty() ? row.extension == extension : start.starts_with(row.signature);
  });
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
  std::shared_ptr<probing::Source> source;
  try {
    source = probing::Source::open(path);
  } catch (const CException&) {
    return std::nullopt;
  }
  Header header(*source);
  const Format* format = formatOf(header, path);
  const Size size = format ? format->read(header).size : probedSize(file);
  return size.width > 0 && size.height > 0 ? std::optional(size) : std::nullopt;
}

std::optional<PictureHeader> readPictureHeader(const probing::Source& source,
                                               const std::string& path) {
  Header header(source);
  const Format* format = formatOf(header, path);
  if (!format) return std::nullopt;
  const PictureHeader found = format->read(header);
  return found.size.width > 0 && found.size.height > 0 ? std::optional(found) : std::nullopt;
}

}  // namespace ustrel
