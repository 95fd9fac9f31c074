#include <mutex>

#include <tramoui/engine/ustrel/media/internal/container.h>

namespace ustrel::probing {
namespace {

using Packet = Owned<AVPacket, av_packet_free>;

// Playlists and scripts are left out, so that a source cannot make the library open other files.
constexpr char kFormats[] =
    "mov,mxf,mpegts,mpeg,mpegvideo,m4v,h264,hevc,matroska,avi,dv,asf,flv,ogg,yuv4mpegpipe,"
    "wav,w64,aiff,caf,au,flac,mp3,aac,ac3,eac3,dts,"
    "gif,apng,image2,bmp_pipe,dpx_pipe,exr_pipe,gif_pipe,j2k_pipe,jpeg_pipe,png_pipe,psd_pipe,"
    "sgi_pipe,tiff_pipe,webp_pipe";

constexpr int kMaxPacketsBeforeFirstFrame = 500;
constexpr int64_t kRunUpSeconds = 2;
constexpr int64_t kTailSize = 4 << 20;

}  // namespace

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

Container::Container(std::string path) : path_(std::move(path)) {
  silenceDefaultLog();
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", kFormats, 0);
  av_dict_set(&options, "pattern_type", "none", 0);  // "%d" in a still's name means itself.
  AVFormatContext* context = nullptr;
  const int status = avformat_open_input(&context, ("file:" + path_).c_str(), nullptr, &options);
  av_dict_free(&options);
  if (status < 0) refuse(errorText(status), status);
  context_.reset(context);
  size_ = context->pb ? avio_size(context->pb) : 0;
  // A score of 1 means that the name's extension alone has chosen the format.
  if (context->probe_score <= 1) refuse("its content is of no known format");
}

std::string Container::bytesAt(int64_t offset, size_t count) const {
  AVIOContext* input = context_->pb;
  if (!input || offset < 0 || offset >= size_) return "";
  std::string bytes(std::min<uint64_t>(count, size_ - offset), '\0');
  const int64_t before = avio_tell(input);
  const int read = avio_seek(input, offset, SEEK_SET) < 0
                       ? 0
                       : avio_read(input, reinterpret_cast<unsigned char*>(bytes.data()),
                                   platform::saturate<int>(bytes.size()));
  avio_seek(input, before, SEEK_SET);
  bytes.resize(std::max(read, 0));
  return bytes;
}

void Container::examineStreams() {
  const int status = avformat_find_stream_info(context_.get(), nullptr);
  if (status < 0) refuse(errorText(status), status);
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
    if (av_read_frame(context_.get(), packet.get()) < 0) break;
    if (packet->stream_index == stream.index) avcodec_send_packet(decoder.get(), packet.get());
    av_packet_unref(packet.get());
    if (reachesTime()) return shown;
  }
  avcodec_send_packet(decoder.get(), nullptr);
  reachesTime();
  return shown;
}

Container::Extent Container::measure(const AVStream& stream) const {
  Container fromStart(path_);
  fromStart.examineStreams();
  const Packet packet(av_packet_alloc());
  Extent extent;
  while (packet && av_read_frame(fromStart.context_.get(), packet.get()) >= 0) {
    if (packet->stream_index == stream.index) {
      ++extent.packets;
      extent.duration = av_sat_add64(extent.duration, packet->duration);
    }
    av_packet_unref(packet.get());
  }
  return extent;
}

int64_t Container::decodingSpan(const AVStream& stream) const {
  Container fromStart(path_);
  fromStart.examineStreams();
  AVFormatContext* context = fromStart.context_.get();
  const Packet packet(av_packet_alloc());
  std::optional<int64_t> first;
  int64_t span = 0;
  for (; packet && av_read_frame(context, packet.get()) >= 0; av_packet_unref(packet.get())) {
    if (packet->stream_index != stream.index || packet->dts == AV_NOPTS_VALUE) continue;
    if (first) {
      span = av_sat_add64(av_sat_sub64(packet->dts, *first), packet->duration);
      continue;
    }
    first = packet->dts;
    if (size_ > 2 * kTailSize) av_seek_frame(context, -1, size_ - kTailSize, AVSEEK_FLAG_BYTE);
  }
  return span;
}

void Container::refuse(std::string_view reason, int32_t error) const {
  const bool isPassing = error == AVERROR(EIO) || error == AVERROR(EACCES) ||
                         error == AVERROR(EMFILE) || error == AVERROR(ENOMEM);
  throw CException("cannot open " + path_ + ": " + std::string(reason),
                   isPassing ? CException::Type::File : CException::Type::BadInput, error);
}

std::string_view tag(const AVDictionary* tags, const char* key) {
  const AVDictionaryEntry* entry = av_dict_get(tags, key, nullptr, 0);
  return entry ? entry->value : "";
}

}  // namespace ustrel::probing
