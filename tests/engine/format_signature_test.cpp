#include <fstream>
#include <iterator>
#include <random>

#include <tramoui/engine/ustrel/media/internal/container.h>
#include <tramoui/engine/ustrel/media/internal/format_signature.h>

#include "support/media.h"
#include "support/support.h"

namespace tramoui::test {
namespace {

using ustrel::probing::formatOfSignature;
using ustrel::probing::kSignatureBytes;
using namespace std::string_literals;

std::string headOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string head(kSignatureBytes, '\0');
  file.read(head.data(), std::ssize(head));
  head.resize(static_cast<size_t>(file.gcount()));
  return head;
}

// What libavformat's probe chooses when it has read the first bytes of a file: null where no format
// claims them enough for it to stop there.
const AVInputFormat* probedFormat(std::string head, const std::string& name) {
  const auto size = static_cast<int>(head.size());
  head.resize(head.size() + AVPROBE_PADDING_SIZE);
  const std::string url = "file:" + name;
  AVProbeData data{url.c_str(), reinterpret_cast<unsigned char*>(head.data()), size, ""};
  int score = AVPROBE_SCORE_RETRY;
  return av_probe_input_format2(&data, 1, &score);
}

std::string formatName(const AVInputFormat* format) {
  return format ? format->name : "none";
}

std::string replaced(std::string head, size_t offset, std::string_view bytes) {
  head.replace(offset, bytes.size(), bytes);
  return head;
}

struct Source {
  std::string name;
  std::string head;
};

std::vector<Source> sources() {
  const std::pair<const char*, const char*> made[] = {
      {"a.wav", "-f lavfi -i sine=d=0.5 -c:a pcm_s16le -ac 2"},
      {"b.wav", "-f lavfi -i sine=d=0.5 -c:a pcm_s24le -ac 6 -write_bext 1"},
      {"c.wav", "-f lavfi -i sine=d=0.5 -c:a pcm_s16le -rf64 always"},
      {"d.wav", "-f lavfi -i sine=d=0.5 -c:a adpcm_ms"},
      {"a.mov", "-f lavfi -i testsrc2=d=0.2 -c:v prores_ks -profile:v 0"},
      {"a.mp4", "-f lavfi -i testsrc2=d=0.2 -c:v libx264 -movflags +faststart"},
      {"a.m4a", "-f lavfi -i sine=d=0.5 -c:a aac"},
      {"a.mxf", "-f lavfi -i testsrc2=d=0.2 -f lavfi -i sine=d=0.2 -c:v mpeg2video -ar 48000"},
  };
  std::vector<Source> found;
  for (const auto& [name, arguments] : made)
    found.push_back({name, headOf(makeMedia(name, arguments))});
  return found;
}

// The formats that are named from their signatures are the very ones that the probe would choose:
// where any other format could claim the file, its probe is asked.
TEST(FormatSignature, NamesOnlyTheFormatThatTheProbeChooses) {
  ustrel::probing::silenceDefaultLog();
  const std::vector<Source> named = sources();
  for (const auto& [name, head] : named) {
    SCOPED_TRACE(name);
    EXPECT_NE(formatOfSignature(head, name), nullptr);
    EXPECT_EQ(formatName(formatOfSignature(head, name)), formatName(probedFormat(head, name)));
  }

  const std::string wave = named[0].head;
  const std::string movie = named[5].head;
  const std::string exchange = named[7].head;
  const std::string nut = "NMzV\x1f\x5f\x04\xad"s;
  const std::string partition = exchange.substr(0, 16);
  // Files that begin as the formats above do, but that another format claims, under its name or
  // with bytes further on, or that two formats claim alike, so that the probe reads on.
  const std::pair<Source, const char*> claimed[] = {
      // A voice recording whose header is a WAVE header with marks of its own.
      {{"act.wav", replaced(replaced(wave, 44, std::string(468, '\0')), 256, "\x84\x55"s)}, "act"},
      // Patterns that two other probes look for anywhere, and rate as highly.
      {{"nut.wav", replaced(wave, 900, nut)}, "nut"},
      {{"nut.mp4", replaced(movie, 1500, nut)}, "none"},
      {{"nut.mxf", replaced(exchange, 40, nut)}, "none"},
      {{"run-in.wav", replaced(wave, 300, partition)}, "none"},
      // A movie that holds a program stream.
      {{"program.mov", replaced(movie, 600, "hdlr\0\0\0\0mhlrMPEG"s)}, "none"},
      // A number's pattern in the name of a still claims any content.
      {{"a%d.png", wave}, "image2"},
  };
  for (const auto& [source, format] : claimed) {
    SCOPED_TRACE(source.name);
    EXPECT_EQ(formatOfSignature(source.head, source.name), nullptr);
    EXPECT_EQ(formatName(probedFormat(source.head, source.name)), format);
  }
  // Brands that the probe of movies rates low, and fewer bytes than the probe looks at first: left
  // to the probe.
  const Source probed[] = {
      {"still.mp4", replaced(movie, 8, "jp2 ")},
      {"xl.mp4", replaced(movie, 8, "jxl ")},
      {"a.wav", wave.substr(0, 1000)},
  };
  for (const auto& [name, head] : probed) EXPECT_EQ(formatOfSignature(head, name), nullptr) << name;

  // Whatever follows a signature, and bytes of every other kind of file in it.
  std::mt19937 random(7);
  for (const auto& [name, head] : named) {
    for (int trial = 0; trial < 3000; ++trial) {
      std::string mutated = head;
      const size_t at = 16 + random() % (kSignatureBytes - 16);
      if (trial % 2 == 0) {
        const std::string& other = named[random() % named.size()].head;
        const size_t from = random() % other.size();
        mutated.replace(at, std::min(other.size() - from, kSignatureBytes - at), other, from);
      } else {
        for (int flip = 0; flip < 32; ++flip) {
          mutated[16 + random() % (kSignatureBytes - 16)] = static_cast<char>(random());
        }
      }
      mutated.resize(kSignatureBytes);
      if (const AVInputFormat* format = formatOfSignature(mutated, name)) {
        ASSERT_EQ(formatName(format), formatName(probedFormat(mutated, name)))
            << name << ", trial " << trial;
      }
    }
  }
}

}  // namespace
}  // namespace tramoui::test
