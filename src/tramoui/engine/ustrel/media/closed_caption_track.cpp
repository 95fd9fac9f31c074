/*
 * Writes closed captions as a QuickTime movie in memory and reads them back, both through
 * libavformat. Writing makes one packet of each sample and lets it last until the next sample
 * starts, so samples must come in order of time. Reading takes a movie from memory or from a path,
 * and both ways end in one loop that turns packets back into times and words. FFmpeg's error codes
 * become exceptions on the way, and owning wrappers release its objects when one is thrown.
 */
#include <algorithm>
#include <cstring>

#include <tramoui/engine/ustrel/media/closed_caption_track.h>
#include <tramoui/engine/ustrel/media/internal/container.h>
#include <tramoui/platform/language_code.h>

namespace ustrel {
namespace {

using platform::Data;
using platform::MediaTime;
using probing::Owned;
using Packet = Owned<AVPacket, av_packet_free>;

// With this scale a frame lasts a whole number of ticks, so times do not drift: frame 30 starts at
// tick 30030.
constexpr int kTimescale = 30000;
constexpr int kFrameTicks = 1001;
constexpr uint16_t kPadding = 0x8080;
// In a packet, each word follows a byte that names its field.
constexpr uint8_t kFirstField = 0xFC;
constexpr int kBufferSize = 4096;

// QuickTime's table of languages has other codes for these.
constexpr std::pair<std::string_view, const char*> kMovieLanguages[] = {
    {"deu", "ger"}, {"ell", "gre"}, {"isl", "ice"}, {"nld", "dut"}, {"swe", "sve"}, {"zho", "chi"}};

void check(int status, CException::Type type = CException::Type::General) {
  if (status < 0) {
    throw CException("closed-caption movie: " + probing::errorText(status), type, status);
  }
}

// Turns a null result into the exception for lack of memory, and passes any other pointer through
// so that calls can be nested.
template <class T>
T* allocated(T* object) {
  if (!object) check(AVERROR(ENOMEM));
  return object;
}

// Where the code comes out as "nld", the muxer gets "dut"; a code that the table does not list is
// passed on as it is.
std::string movieLanguage(std::string_view tag) {
  const std::string code = platform::languageCodeFromLocaleIdentifier(tag);
  for (const auto& [standard, other] : kMovieLanguages) {
    if (code == standard) return other;
  }
  return code;
}

Data packetBytes(const std::vector<uint16_t>& words) {
  Data bytes;
  for (const uint16_t word : words) {
    // The high byte goes first: the word 0x9420 becomes FC 94 20.
    bytes.insert(bytes.end(),
                 {kFirstField, static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)});
  }
  return bytes;
}

// The muxer seeks back to fill in sizes, so the movie is finished in memory.
class MovieInMemory {
 public:
  explicit MovieInMemory(std::string_view languageTag) {
    AVFormatContext* context = nullptr;
    check(avformat_alloc_output_context2(&context, nullptr, "mov", nullptr));
    // Owned from here on, so that a later check that throws in this constructor still frees the
    // context.
    context_.reset(context);
    // Keeps the muxer from writing what varies between runs or library versions, such as its own
    // version.
    context->flags |= AVFMT_FLAG_BITEXACT;
    check(avio_open_dyn_buf(&context->pb));

    AVStream* stream = allocated(avformat_new_stream(context, nullptr));
    stream->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
    stream->codecpar->codec_id = AV_CODEC_ID_EIA_608;
    stream->codecpar->codec_tag = MKTAG('c', '6', '0', '8');
    stream->time_base = {1, kTimescale};
    check(av_dict_set(&stream->metadata, "language", movieLanguage(languageTag).c_str(), 0));
    // The stream's parameters, time base and language must be set before this call, which hands
    // them to the muxer.
    check(avformat_write_header(context, nullptr));
  }

  void add(const ClosedCaptionSample& sample, int64_t endTicks) {
    Data bytes = packetBytes(sample.words);
    const Packet packet(allocated(av_packet_alloc()));
    // The packet has no buffer reference and only borrows these bytes, so they must live until the
    // frame is written.
    packet->data = bytes.data();
    packet->size = static_cast<int>(bytes.size());
    packet->pts = packet->dts = sample.time.countOf({1, kTimescale});
    // The end is a position on the track, not a length: a sample from tick 1001 to tick 4004 lasts
    // 3003.
    packet->duration = endTicks - packet->pts;
    packet->flags = AV_PKT_FLAG_KEY;
    check(av_write_frame(context_.get(), packet.get()));
  }

  Data finish() {
    // The trailer completes the movie's index and sizes, so the bytes are of use only after it.
    // The buffer stays with the context, which is why it is copied here and released later.
    check(av_write_trailer(context_.get()));
    uint8_t* bytes = nullptr;
    const int size = avio_get_dyn_buf(context_->pb, &bytes);
    return {bytes, bytes + size};
  }

 private:
  struct Closing {
    void operator()(AVFormatContext* context) const {
      uint8_t* bytes = nullptr;
      // Closing the buffer hands its memory to the caller, and freeing the context would not close
      // it. The test covers a constructor that failed before the buffer was opened.
      if (context->pb) avio_close_dyn_buf(context->pb, &bytes);
      av_free(bytes);
      avformat_free_context(context);
    }
  };

  std::unique_ptr<AVFormatContext, Closing> context_;
};

struct MemoryInput {
  static int read(void* opaque, uint8_t* buffer, int wanted) {
    auto& input = *static_cast<MemoryInput*>(opaque);
    const int64_t count = std::min<int64_t>(wanted, std::ssize(input.data) - input.position);
    // The end must be told by this code rather than by a count of 0. A position beyond the data
    // ends up here too.
    if (count <= 0) return AVERROR_EOF;
    std::memcpy(buffer, input.data.data() + input.position, count);
    input.position += count;
    return static_cast<int>(count);
  }

  static int64_t seek(void* opaque, int64_t offset, int whence) {
    auto& input = *static_cast<MemoryInput*>(opaque);
    if (whence == AVSEEK_SIZE) return std::ssize(input.data);
    // Relative seeks are refused, since libavformat turns them into absolute ones itself. A
    // position past the end is accepted, and the next read reports the end.
    return whence == SEEK_SET && offset >= 0 ? input.position = offset : AVERROR(EINVAL);
  }

  static void close(AVIOContext** context) {
    // The buffer is freed through the context because libavformat may have replaced the one it was
    // given, and freeing the context leaves the buffer alone.
    av_freep(static_cast<void*>(&(*context)->buffer));
    avio_context_free(context);
  }

  const Data& data;
  int64_t position = 0;
};

std::vector<uint16_t> wordsOf(const AVPacket& packet) {
  std::vector<uint16_t> words;
  // Only whole groups of three bytes are read: of 7 bytes, the last is ignored. Words of another
  // field are passed over.
  for (int i = 0; i + 2 < packet.size; i += 3) {
    if (packet.data[i] == kFirstField) {
      words.push_back(packet.data[i + 1] << 8 | packet.data[i + 2]);
    }
  }
  return words;
}

// From `input`, or else from `url`.
ClosedCaptionSamples readTrack(AVIOContext* input, const std::string& url) {
  probing::silenceDefaultLog();
  AVFormatContext* opened = allocated(avformat_alloc_context());
  opened->pb = input;
  // A failed open frees the context itself, so it gets an owner only afterwards. Closing it later
  // leaves an input that the caller supplied to the caller.
  check(avformat_open_input(&opened, url.c_str(), av_find_input_format("mov"), nullptr),
        CException::Type::BadInput);
  const Owned<AVFormatContext, avformat_close_input> context(opened);

  ClosedCaptionSamples samples;
  if (opened->nb_streams == 0) return samples;
  const AVStream& track = *opened->streams[0];
  if (track.codecpar->codec_id != AV_CODEC_ID_EIA_608) return samples;
  for (unsigned i = 1; i < opened->nb_streams; ++i) opened->streams[i]->discard = AVDISCARD_ALL;

  const MediaTime tick(track.time_base.num, track.time_base.den);
  const Packet packet(allocated(av_packet_alloc()));
  for (int status = 0; (status = av_read_frame(opened, packet.get())) != AVERROR_EOF;) {
    // Only the end of the file ends the loop quietly; another error throws, so a damaged movie is
    // not taken for a short one.
    check(status, CException::Type::BadInput);
    if (packet->stream_index == 0) samples.push_back({tick * packet->pts, wordsOf(*packet)});
    av_packet_unref(packet.get());
  }
  return samples;
}

}  // namespace

Data writeClosedCaptionTrack(ClosedCaptionSamples samples, std::string_view languageTag) {
  // A track has no gaps, and the muxer would leave out an empty one.
  if (samples.empty() || samples.front().time > MediaTime::zero()) {
    // If the first sample starts at one second, this one word of padding covers the 30000 ticks
    // before it.
    samples.insert(samples.begin(), {MediaTime::zero(), {kPadding}});
  }
  probing::silenceDefaultLog();
  MovieInMemory movie(languageTag);
  for (size_t i = 0; i < samples.size(); ++i) {
    // A sample lasts until the next one starts, however few words it has. The last has no
    // successor and gets one frame for each word: 3 words last 3003 ticks.
    const MediaTime end =
        i + 1 < samples.size()
            ? samples[i + 1].time
            : samples[i].time + MediaTime(kFrameTicks * std::ssize(samples[i].words), kTimescale);
    movie.add(samples[i], end.countOf({1, kTimescale}));
  }
  return movie.finish();
}

ClosedCaptionSamples readClosedCaptionTrack(const Data& movie) {
  // Declared before the input, which keeps a pointer to it, and so destroyed after it.
  MemoryInput source{movie};
  auto* buffer = static_cast<uint8_t*>(allocated(av_malloc(kBufferSize)));
  const Owned<AVIOContext, MemoryInput::close> input(allocated(avio_alloc_context(
      buffer, kBufferSize, 0, &source, MemoryInput::read, nullptr, MemoryInput::seek)));
  return readTrack(input.get(), "");
}

ClosedCaptionSamples readClosedCaptionTrackOfFile(const std::string& path) {
  // The prefix keeps a colon in the path from being taken for the end of a protocol's name.
  return readTrack(nullptr, "file:" + path);
}

}  // namespace ustrel
