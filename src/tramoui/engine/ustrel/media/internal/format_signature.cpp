#include <algorithm>
#include <array>

#include <tramoui/engine/ustrel/media/internal/file_structure.h>
#include <tramoui/engine/ustrel/media/internal/format_signature.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/text.h>

namespace ustrel::probing {
namespace {

using namespace std::string_view_literals;

// The key of an MXF header partition, up to the byte that says whether it is closed.
constexpr std::string_view kPartitionKey =
    "\x06\x0e\x2b\x34\x02\x05\x01\x01\x0d\x01\x02\x01\x01\x02"sv;

// What other probes look for anywhere in the bytes, and rate as highly as the formats below rate
// their own signatures: where one of them is found, two formats claim the file, and the probe
// must read on to choose.
constexpr std::array kClaimsAnywhere = {
    "NMzV\x1f\x5f\x04\xad"sv,  // The main start code of NUT.
    kPartitionKey,             // MXF allows a run-in before it.
};

// Probes that read the bytes as text stop at the first zero, which in these formats comes within
// the first chunk's header: they then read nothing but the signature.
constexpr size_t kTextEnd = 32;

// The ACT voice format begins with a RIFF WAVE header, and marks its own after it.
bool mayBeActVoice(std::string_view head) {
  return head.starts_with("RIFF") && head.substr(16, 4) == "\x10\0\0\0"sv && head[256] == '\x84';
}

bool isWave(std::string_view head) {
  if (head.substr(8, 4) != "WAVE") return false;
  if (head.starts_with("RF64")) return head.substr(12, 4) == "ds64";
  return (head.starts_with("RIFF") || head.starts_with("RIFX")) && !mayBeActVoice(head);
}

// A box of file type first, but not that of JPEG 2000 or JPEG XL, whose brands the probe of movies
// leaves to others. Nor a movie that holds an MPEG program stream, which the probe leaves to the
// demuxer of those.
bool isMovie(std::string_view head) {
  constexpr std::array kStillBrands = {"jp2 "sv, "jpx "sv, "jxl "sv};
  return bigEndian(head, 0, 4) >= 8 && head.substr(4, 4) == "ftyp" &&
         std::ranges::count(kStillBrands, head.substr(8, 4)) == 0 &&
         head.find("mhlrMPEG") == std::string_view::npos;
}

bool isExchangeFile(std::string_view head) {
  return head.starts_with(kPartitionKey);
}

struct Signature {
  const char* format;
  bool (*begins)(std::string_view head);
  // Of the names that files of the format go by. Under another name, the probe of another format
  // may claim the file: that of stills, for one, when the name holds a number's pattern.
  std::initializer_list<std::string_view> extensions;
};

const Signature kSignatures[] = {
    {"wav", isWave, {"wav"}},
    {"mov", isMovie, {"mov", "mp4", "m4v", "m4a"}},
    {"mxf", isExchangeFile, {"mxf"}},
};

bool isClaimedElsewhere(std::string_view head) {
  return std::ranges::any_of(kClaimsAnywhere, [&](std::string_view pattern) {
    // A pattern that the file begins with is its own signature, which the probe looks no further
    // than.
    return head.find(pattern, head.starts_with(pattern) ? 1 : 0) != std::string_view::npos;
  });
}

}  // namespace

const AVInputFormat* formatOfSignature(std::string_view head, std::string_view path) {
  if (head.size() < kSignatureBytes) return nullptr;
  head = head.substr(0, kSignatureBytes);
  if (head.substr(0, kTextEnd).find('\0') == std::string_view::npos) return nullptr;
  const std::string extension = tramoui::platform::asciiLowercase(
      tramoui::platform::pathExtension(tramoui::platform::lastPathComponent(path)));
  static const auto formats = [] {
    std::array<const AVInputFormat*, std::size(kSignatures)> found{};
    std::ranges::transform(kSignatures, found.begin(), [](const Signature& signature) {
      return av_find_input_format(signature.format);
    });
    return found;
  }();
  const auto* signature = std::ranges::find_if(
      kSignatures, [&](const Signature& candidate) { return candidate.begins(head); });
  if (signature == std::end(kSignatures) ||
      std::ranges::count(signature->extensions, extension) == 0 || isClaimedElsewhere(head)) {
    return nullptr;
  }
  return formats[static_cast<size_t>(signature - std::begin(kSignatures))];
}

}  // namespace ustrel::probing
