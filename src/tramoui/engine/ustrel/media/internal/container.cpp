#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <tramoui/engine/ustrel/media/internal/container.h>
#include <tramoui/engine/ustrel/media/internal/file_structure.h>
#include <tramoui/engine/ustrel/media/internal/format_signature.h>

namespace ustrel::probing {
namespace {

using Packet = Owned<AVPacket, av_packet_free>;

// Playlists and scripts are left out, so that a source cannot make the library open other files.
constexpr char kFormats[] =
    "mov,mxf,mpegts,mpeg,mpegvideo,m4v,h264,hevc,matroska,avi,dv,asf,flv,ogg,yuv4mpegpipe,"
    "wav,w64,aiff,caf,au,flac,mp3,aac,ac3,eac3,dts,"
    "nut,gif,apng,image2,bmp_pipe,dpx_pipe,exr_pipe,gif_pipe,j2k_pipe,jpeg_pipe,jpegls_pipe,"
    "png_pipe,psd_pipe,sgi_pipe,tiff_pipe,webp_pipe";

// Formats whose every frame or packet starts with a start code or a sync word, so that zeros that
// run to the end of the file hold none: where they begin, the content has ended. The elementary
// streams are among them, whose parsers would otherwise buffer zeros without end. Ogg pages, the
// blocks of a GIF and the chunks of a PNG are marked alike, and so are the tags of Flash video.
// Zeros that data follows are stuffing, and are read like any other bytes.
//
// Zeros may complete the last frame, so that the content ends a little into such a run; but never
// so far that they could make a frame of their own. A DV frame has a size of its own, and its
// demuxer takes any run of zeros for a frame of another system.
constexpr int64_t kZeroPadding = 1 << 16;
constexpr int64_t kKeptZeros = 8;  // Those of the longest start code, and more.
struct SyncedFormat {
  std::string_view name;
  int64_t padding = kZeroPadding;
  /// Of an elementary stream, whose parser looks at every byte and whose positions matter to
  /// nothing else, so that long runs of zeros in it may be passed over.
  bool isElementary = false;
};
constexpr SyncedFormat kSyncedFormats[] = {{"mpegvideo", kZeroPadding, true},
                                           {"m4v", kZeroPadding, true},
                                           {"h264", kZeroPadding, true},
                                           {"hevc", kZeroPadding, true},
                                           {"mp3", kZeroPadding, true},
                                           {"aac", kZeroPadding, true},
                                           {"ac3", kZeroPadding, true},
                                           {"eac3", kZeroPadding, true},
                                           {"dts", kZeroPadding, true},
                                           {"flac"},
                                           {"mpeg"},
                                           {"mpegts"},
                                           {"dv", 0},
                                           {"ogg"},
                                           {"flv"},
                                           {"gif"},
                                           {"gif_pipe"},
                                           {"png_pipe"},
                                           {"apng"}};

// Decoders that spend much of their time in the inverse transform and the loop filter, and can
// leave both out.
constexpr AVCodecID kPixelsSkipped[] = {AV_CODEC_ID_H264, AV_CODEC_ID_HEVC};

// Formats whose timestamps count the edit units of one rate, which the header states. libavformat
// estimates a video stream's rates from the durations of its first 20 or 40 frames; in these the
// first few give the same estimates, and the rest of a short file need not be read for them.
constexpr std::string_view kEditUnitFormats[] = {"mxf"};
constexpr int kEditUnitRateFrames = 3;

// Formats that hold one stream of samples, one after the other and nothing in between.
constexpr std::string_view kSoundFileFormats[] = {"wav", "w64", "aiff", "caf", "au"};

constexpr int kMaxPacketsBeforeFirstFrame = 500;
constexpr int64_t kRunUpSeconds = 2;
constexpr int64_t kTailSize = 4 << 20;

// The bounds of each step. FFmpeg's own bounds on examining are its defaults, named here since the
// bound in bytes stands on them.
constexpr int64_t kHeaderBytes = 32 << 20;
constexpr int64_t kExamineBytes = 32 << 20;
constexpr int64_t kPacketBytes = 32 << 20;
constexpr int64_t kProbeSize = 5'000'000;
constexpr int64_t kAnalysisMicroseconds = 5'000'000;
constexpr int64_t kStepNanoseconds = 2'000'000'000;
// As long a line before each picture of a raw stream as libavformat reads.
constexpr size_t kMaxPictureLine = 80;

int64_t monotonicNanoseconds() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

/// The file as libavformat reads it, through the probe's descriptor, within the bounds of the
/// current step. A bound once reached stays so: what the demuxer reads after it is cut short.
class BoundedInput {
 public:
  enum class Overrun { None, Bytes, Time };

  explicit BoundedInput(std::shared_ptr<Source> source) : source_(std::move(source)) {
    constexpr int kBufferSize = 1 << 15;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    io_ = buffer ? avio_alloc_context(buffer, kBufferSize, 0, this, read, nullptr, seek) : nullptr;
    if (!io_) av_free(buffer);
  }
  BoundedInput(const BoundedInput&) = delete;
  ~BoundedInput() {
    if (io_) av_freep(&io_->buffer);
    avio_context_free(&io_);
  }

  AVIOContext* io() const { return io_; }
  AVIOInterruptCB interruption() { return {isInterrupted, this}; }
  Source& source() const { return *source_; }

  void beginStep(int64_t bytes) {
    bytesLeft_ = bytes;
    deadline_ = threadCPUNanoseconds() + kStepNanoseconds;
    nextLook_ = monotonicNanoseconds() + kStepNanoseconds;
  }
  Overrun overrun() const { return overrun_; }
  /// The error of the last read that failed, as an AVERROR; 0 for none.
  int readFailure() const { return readFailure_; }
  /// Where a run of zeros that reaches the end of the file begins, the content ends `padding`
  /// bytes further on. Zeros that data follows are stuffing or a hole, and read as they are.
  void endContentAtZeros(bool ends, int64_t padding) {
    endsAtZeros_ = ends;
    padding_ = padding;
  }
  /// Nothing from `end` on is content where only zeros follow it: a file that says where it ends
  /// is read to there, whatever its format does with what follows.
  void endContentAt(uint64_t end) {
    if (end > 0 && std::cmp_less(end, source_->size()) &&
        source_->nextData(static_cast<int64_t>(end), threadCPUNanoseconds() + kStepNanoseconds) ==
            INT64_MAX) {
      statedEnd_ = static_cast<int64_t>(end);
    }
  }
  /// The file's size, or the end that it states.
  int64_t contentSize() const { return std::min(source_->size(), statedEnd_); }
  /// Where the run of zeros that ended the content begins, as the demuxer counts; no frame starts
  /// there or later.
  int64_t zerosStart() const {
    return endsAtZeros_ && zerosStart_ != INT64_MAX ? zerosStart_ - skipped() : INT64_MAX;
  }
  /// The parsers of elementary streams look at each byte for a start code. Zeros that data follows
  /// are passed over instead, all but a few before the data: the demuxer then counts positions
  /// without them.
  void passOverZeros(bool passes) { passesOverZeros_ = passes; }

 private:
  static int isInterrupted(void* opaque) {
    auto& input = *static_cast<BoundedInput*>(opaque);
    if (input.overrun_ != Overrun::None) return 1;
    if (!input.hasReachedDeadline()) return 0;
    input.overrun_ = Overrun::Time;
    return 1;
  }

  // The demuxers ask at every packet, and the thread's clock takes a system call where the
  // monotonic one does not. The thread cannot have worked for longer than that clock has run, so
  // its own is read only once the other has run for as long as the step had left.
  bool hasReachedDeadline() {
    const int64_t now = monotonicNanoseconds();
    if (now < nextLook_) return false;
    const int64_t used = threadCPUNanoseconds();
    nextLook_ = av_sat_add64(now, deadline_ - used);
    return used >= deadline_;
  }

  static int read(void* opaque, unsigned char* buffer, int size) {
    auto& input = *static_cast<BoundedInput*>(opaque);
    if (isInterrupted(opaque)) return AVERROR_EXIT;
    if (input.position_ >= input.contentEnd()) return AVERROR_EOF;
    if (input.bytesLeft_ <= 0) {
      input.overrun_ = Overrun::Bytes;
      return AVERROR_EXIT;
    }
    const int64_t start = input.position_;
    int64_t count = input.source_->readAt(
        start, {buffer, static_cast<size_t>(std::min<int64_t>(
                            {size, input.bytesLeft_, input.contentEnd() - start}))});
    if (count < 0) {
      input.readFailure_ = static_cast<int>(count);
      return static_cast<int>(count);
    }
    if (count == 0) return AVERROR_EOF;
    const int64_t zeros = trailingZeros({buffer, static_cast<size_t>(count)});
    if (zeros < count || start != input.runEnd_) input.runStart_ = start + count - zeros;
    input.runEnd_ = start + count;
    input.position_ = start + count;
    if (input.endsAtZeros_ && zeros > 0) {
      const auto data = input.source_->nextData(input.runEnd_, input.deadline_);
      if (!data) {
        input.overrun_ = Overrun::Time;
        return AVERROR_EXIT;
      }
      if (*data == INT64_MAX) {
        input.zerosStart_ = input.runStart_;
        count = std::clamp<int64_t>(input.contentEnd() - start, 0, count);
        input.position_ = input.runEnd_ = start + count;
        if (count == 0) return AVERROR_EOF;
      } else if (input.passesOverZeros_ && *data - input.runStart_ > kZeroPadding) {
        input.skip(*data - kKeptZeros);
      }
    }
    input.bytesLeft_ -= count;
    return static_cast<int>(count);
  }

  // From the position, where a read has left it, to `to`.
  void skip(int64_t to) {
    if (to <= position_) return;
    skips_.push_back({position_ - skipped(), skipped() + (to - position_)});
    position_ = runEnd_ = to;
  }

  int64_t skipped() const { return skips_.empty() ? 0 : skips_.back().skipped; }

  int64_t contentEnd() const {
    if (!endsAtZeros_ || zerosStart_ == INT64_MAX) return statedEnd_;
    return std::min(statedEnd_, zerosStart_ + padding_);
  }

  static int64_t seek(void* opaque, int64_t offset, int whence) {
    auto& input = *static_cast<BoundedInput*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) return input.source_->size();
    const int64_t base = whence == SEEK_CUR   ? input.position_ - input.skipped()
                         : whence == SEEK_END ? input.source_->size() - input.skipped()
                                              : 0;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return AVERROR(EINVAL);
    const int64_t position = av_sat_add64(base, offset);
    if (position < 0) return AVERROR(EINVAL);
    // Positions as the demuxer counts them, without the zeros passed over before them.
    const auto before = std::ranges::upper_bound(input.skips_, position, {}, &Skip::at);
    input.position_ =
        av_sat_add64(position, before == input.skips_.begin() ? 0 : before[-1].skipped);
    // Zeros from here on are a run of their own.
    input.zerosStart_ = INT64_MAX;
    return position;
  }

  // Where the demuxer's count of positions went on after zeros passed over, and how many in all
  // had been passed over then.
  struct Skip {
    int64_t at;
    int64_t skipped;
  };

  std::shared_ptr<Source> source_;
  int64_t position_ = 0;
  AVIOContext* io_ = nullptr;
  int64_t bytesLeft_ = 0;
  int64_t deadline_ = 0;
  int64_t nextLook_ = 0;  // On the monotonic clock.
  Overrun overrun_ = Overrun::None;
  int readFailure_ = 0;
  bool endsAtZeros_ = false;
  int64_t padding_ = 0;
  // The run of zeros that ends where the last read ended, and the start of the run that ended the
  // content.
  int64_t runStart_ = 0;
  int64_t runEnd_ = 0;
  int64_t zerosStart_ = INT64_MAX;
  int64_t statedEnd_ = INT64_MAX;
  bool passesOverZeros_ = false;
  std::vector<Skip> skips_;
};

// Problems are reported as errors. A host that has chosen a level of its own keeps it.
void silenceDefaultLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (av_log_get_level() == AV_LOG_INFO) av_log_set_level(AV_LOG_QUIET);
  });
}

std::string errorText(int status) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(status, text, sizeof text);
  return text;
}

Container::Container(const std::string& path) : Container(Source::open(path), path) {}

Container::Container(std::shared_ptr<Source> source, std::string path)
    : path_(std::move(path)), source_(std::move(source)) {
  silenceDefaultLog();
  input_ = std::make_unique<BoundedInput>(source_);
  AVFormatContext* context = avformat_alloc_context();
  if (!context || !input_->io()) {
    avformat_free_context(context);
    refuse("there is not enough memory", AVERROR(ENOMEM));
  }
  context->pb = input_->io();
  context->interrupt_callback = input_->interruption();
  statedEnd_ = probing::statedEnd([&](uint64_t offset, size_t count) {
    return source_->bytesAt(platform::saturate<int64_t>(offset), count);
  });
  input_->endContentAt(statedEnd_);

  // Where a walk through chunks or a search for the next one meets zeros that run to the end of
  // the file, the content has ended.
  input_->endContentAtZeros(true, kZeroPadding);
  input_->beginStep(kHeaderBytes);
  // The name only tells the extension: the content comes through the input. The format is chosen
  // here, so that one that is not opened can be named.
  const std::string url = "file:" + path_;
  const AVInputFormat* format = nullptr;
  if (source_->size() == 0) {
    avformat_free_context(context);
    refuse("it is empty");
  }
  // Where the first bytes leave the probe no other choice, it need not ask every demuxer.
  if (input_->contentSize() >= int64_t{kSignatureBytes}) {
    format = formatOfSignature(source_->bytesAt(0, kSignatureBytes), path_);
  }
  const int score = format
                        ? AVPROBE_SCORE_MAX
                        : av_probe_input_buffer2(context->pb, &format, url.c_str(), nullptr, 0, 0);
  if (score < 0) {
    avformat_free_context(context);
    refuseReading(score, "its content is of no known format");
  }
  // A score of 1 means that the name's extension alone has chosen the format.
  if (score <= 1) {
    avformat_free_context(context);
    refuse("its content is of no known format");
  }
  if (av_match_list(format->name, kFormats, ',') <= 0) {
    avformat_free_context(context);
    refuse(std::string("its format, ") + (format->long_name ? format->long_name : format->name) +
           ", is not one that opens as media");
  }

  // Set as fields, which the options of these names set, rather than parsed from text.
  context->protocol_whitelist = av_strdup("file");
  context->format_whitelist = av_strdup(kFormats);
  context->probesize = kProbeSize;
  context->max_analyze_duration = kAnalysisMicroseconds;
  if (!context->protocol_whitelist || !context->format_whitelist) {
    avformat_free_context(context);
    refuse("there is not enough memory", AVERROR(ENOMEM));
  }
  AVDictionary* options = nullptr;
  // "%d" in a still's name means itself.
  const AVClass* formatClass = format->priv_class;
  if (formatClass &&
      av_opt_find(&formatClass, "pattern_type", nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ)) {
    av_dict_set(&options, "pattern_type", "none", 0);
  }
  const int status = avformat_open_input(&context, url.c_str(), format, &options);
  av_dict_free(&options);
  if (status < 0) refuseReading(status, "its header is damaged");
  context_.reset(context);
  size_ = avio_size(context->pb);
  const auto* synced = std::ranges::find(kSyncedFormats, formatName(), &SyncedFormat::name);
  const bool isSynced = synced != std::end(kSyncedFormats);
  input_->endContentAtZeros(isSynced, isSynced ? synced->padding : 0);
  input_->passOverZeros(isSynced && synced->isElementary);
  // A still is the whole file, read as one packet, where a parser would buffer all that follows
  // the picture while it looks for the next.
  if (isStillImage()) context->flags |= AVFMT_FLAG_NOPARSE;
}

Container::~Container() = default;

std::string Container::bytesAt(int64_t offset, size_t count) const {
  return source_->bytesAt(offset, count);
}

void Container::examineStreams() {
  std::vector<AVDictionary*> options(context_->nb_streams);
  for (size_t index = 0; index < options.size(); ++index) {
    AVDictionary*& stream = options[index];
    if (isStillImage()) av_dict_set_int(&stream, "max_pixels", kMaxDecodedPixels, 0);
    // What is learnt from decoding is in the headers of frames and slices, never in their pixels.
    if (std::ranges::count(kPixelsSkipped, streams()[index]->codecpar->codec_id) > 0) {
      av_dict_set(&stream, "skip_idct", "all", 0);
      av_dict_set(&stream, "skip_loop_filter", "all", 0);
    }
  }
  if (std::ranges::count(kEditUnitFormats, formatName()) > 0) {
    context_->fps_probe_size = kEditUnitRateFrames;
  }
  input_->beginStep(kExamineBytes);
  const int status = avformat_find_stream_info(context_.get(), options.data());
  for (AVDictionary*& stream : options) av_dict_free(&stream);
  // FFmpeg's probe size ends the examination where it has read enough, and so does ours; but a
  // packet or a header that it cut short is read no further.
  if (input_->overrun() == BoundedInput::Overrun::Time) checkBounds();
  if (status < 0) refuseReading(status, "its streams cannot be examined");
}

bool Container::readPacket(AVPacket& packet) const {
  input_->beginStep(kPacketBytes);
  if (av_read_frame(context_.get(), &packet) < 0) {
    checkBounds();
    return false;
  }
  // A parser makes a packet of the zeros that complete no frame.
  if (packet.pos < input_->zerosStart()) return true;
  av_packet_unref(&packet);
  return false;
}

// Another probe may well get further: the answer is not kept.
void Container::checkBounds() const {
  std::string reason;
  switch (input_->overrun()) {
    case BoundedInput::Overrun::None: return;
    case BoundedInput::Overrun::Bytes:
      reason = "a part of it is larger than the " + std::to_string(kPacketBytes >> 20) +
               " MB that a probe reads at a time";
      break;
    case BoundedInput::Overrun::Time:
      reason = "reading a part of it takes more than the " +
               std::to_string(kStepNanoseconds / 1'000'000'000) +
               " seconds of processing that a probe gives it";
      break;
  }
  throw CException("cannot open " + path_ + ": " + reason, CException::Type::File, AVERROR_EXIT)
      .concerning(path_, reason);
}

// A demuxer gives the status of a read that failed, or one of its own; only the first is the
// file's error, and the bound that was reached is what stopped the others.
void Container::refuseReading(int status, std::string_view otherwise) const {
  checkBounds();
  if (input_->readFailure() != 0) refuse(errorText(input_->readFailure()), input_->readFailure());
  if (status == AVERROR(ENOMEM)) refuse("there is not enough memory", status);
  if (status == AVERROR_EOF || status == AVERROR(EIO)) refuse("it ends before its header does");
  refuse(otherwise, status);
}

Frame Container::decodeFrameAt(const AVStream& stream, int64_t offset) {
  const int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
  // A stream without an index is entered between two key frames, and so needs a run-up.
  const int64_t runUp = isMovie() ? 0 : av_rescale_q(kRunUpSeconds, {1, 1}, stream.time_base);
  if (offset > runUp) {
    av_seek_frame(context_.get(), stream.index, av_sat_add64(start, offset - runUp),
                  AVSEEK_FLAG_BACKWARD);
  }
  return decodeUpTo(stream, av_sat_add64(start, offset));
}

Frame Container::decodeUpTo(const AVStream& stream, int64_t time) {
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  const Owned<AVCodecContext, avcodec_free_context> decoder(avcodec_alloc_context3(codec));
  const Packet packet(av_packet_alloc());
  if (!codec || !decoder || !packet) return nullptr;
  if (avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0) return nullptr;
  if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return nullptr;

  Frame shown;
  const auto reachesTime = [&] {
    while (true) {
      Frame frame(av_frame_alloc());
      if (!frame || avcodec_receive_frame(decoder.get(), frame.get()) != 0) return false;
      const int64_t start = frame->best_effort_timestamp;
      if (!shown || start <= time) shown = std::move(frame);
      if (start >= time || start == AV_NOPTS_VALUE) return true;
    }
  };
  for (int64_t count = 0; shown || count < kMaxPacketsBeforeFirstFrame; ++count) {
    if (!readPacket(*packet)) break;
    if (packet->stream_index == stream.index) avcodec_send_packet(decoder.get(), packet.get());
    av_packet_unref(packet.get());
    if (reachesTime()) return shown;
  }
  avcodec_send_packet(decoder.get(), nullptr);
  reachesTime();
  return shown;
}

Container::Extent Container::measure(const AVStream& stream) const {
  if (formatName() == "yuv4mpegpipe") return countPictures(stream);
  if (const auto blocks = countBlocks(stream)) return *blocks;
  Container fromStart(source_, path_);
  fromStart.examineStreams();
  const Packet packet(av_packet_alloc());
  Extent extent;
  while (packet && fromStart.readPacket(*packet)) {
    if (packet->stream_index == stream.index) {
      ++extent.packets;
      extent.duration = av_sat_add64(extent.duration, packet->duration);
    }
    av_packet_unref(packet.get());
  }
  fromStart.checkBounds();
  return extent;
}

// Samples of one size need not be read: where nothing says how many there are, those of a sound
// file run from its first packet to the end of the file, or to the end that it states.
std::optional<Container::Extent> Container::countBlocks(const AVStream& stream) const {
  const AVCodecParameters& codec = *stream.codecpar;
  if (std::ranges::count(kSoundFileFormats, formatName()) == 0 || context_->nb_streams != 1 ||
      av_get_exact_bits_per_sample(codec.codec_id) <= 0 || codec.block_align <= 0 ||
      codec.sample_rate <= 0) {
    return std::nullopt;
  }
  const int samples = av_get_audio_frame_duration2(stream.codecpar, codec.block_align);
  const Container fromStart(source_, path_);
  const Packet packet(av_packet_alloc());
  if (samples <= 0 || !packet || !fromStart.readPacket(*packet) || packet->pos < 0) {
    return std::nullopt;
  }
  const int64_t blocks = (fromStart.input_->contentSize() - packet->pos) / codec.block_align;
  return Extent{.packets = blocks,
                .duration = av_rescale_q(blocks, {samples, codec.sample_rate}, stream.time_base)};
}

// Each picture follows a line of its own, "FRAME" and its parameters, and has the size that the
// stream's header gives. Only those lines are read; the count ends where one is missing, which it
// is in a run of zeros, or where the file cuts a picture short.
Container::Extent Container::countPictures(const AVStream& stream) const {
  const AVCodecParameters& codec = *stream.codecpar;
  const int pictureSize = av_image_get_buffer_size(static_cast<AVPixelFormat>(codec.format),
                                                   codec.width, codec.height, 1);
  if (pictureSize <= 0) refuse("its pictures have no size");
  const Container fromStart(source_, path_);
  AVIOContext* input = fromStart.context_->pb;
  Extent extent;
  int64_t position = avio_tell(input);
  while (true) {
    fromStart.input_->beginStep(kPacketBytes);
    if (avio_seek(input, position, SEEK_SET) < 0) break;
    std::string line;
    for (int byte = 0; line.size() < kMaxPictureLine && byte != '\n' && !avio_feof(input);) {
      line.push_back(static_cast<char>(byte = avio_r8(input)));
    }
    if (!line.ends_with('\n') || !(line.starts_with("FRAME\n") || line.starts_with("FRAME "))) {
      break;
    }
    position = av_sat_add64(avio_tell(input), pictureSize);
    if (position > size_) break;
    ++extent.packets;
  }
  fromStart.checkBounds();
  const AVRational frame = av_inv_q(stream.r_frame_rate);
  extent.duration = frame.num > 0 ? av_rescale_q(extent.packets, frame, stream.time_base) : 0;
  return extent;
}

int64_t Container::decodingSpan(const AVStream& stream) const {
  Container fromStart(source_, path_);
  fromStart.examineStreams();
  AVFormatContext* context = fromStart.context_.get();
  const Packet packet(av_packet_alloc());
  std::optional<int64_t> first;
  int64_t span = 0;
  for (; packet && fromStart.readPacket(*packet); av_packet_unref(packet.get())) {
    if (packet->stream_index != stream.index || packet->dts == AV_NOPTS_VALUE) continue;
    if (first) {
      span = av_sat_add64(av_sat_sub64(packet->dts, *first), packet->duration);
      continue;
    }
    first = packet->dts;
    if (size_ > 2 * kTailSize) av_seek_frame(context, -1, size_ - kTailSize, AVSEEK_FLAG_BYTE);
  }
  fromStart.checkBounds();
  return span;
}

void Container::refuse(std::string_view reason, int32_t error) const {
  const bool isPassing = error == AVERROR(EIO) || error == AVERROR(EACCES) ||
                         error == AVERROR(EMFILE) || error == AVERROR(ENOMEM);
  throw CException("cannot open " + path_ + ": " + std::string(reason),
                   isPassing ? CException::Type::File : CException::Type::BadInput, error)
      .concerning(path_, std::string(reason));
}

std::string_view tag(const AVDictionary* tags, const char* key) {
  const AVDictionaryEntry* entry = av_dict_get(tags, key, nullptr, 0);
  return entry ? entry->value : "";
}

}  // namespace ustrel::probing
