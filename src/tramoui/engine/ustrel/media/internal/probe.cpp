extern "C" {
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

#include <tramoui/engine/ustrel/digest.h>
#include <tramoui/engine/ustrel/media/internal/file_cache.h>
#include <tramoui/engine/ustrel/media/internal/probe.h>
#include <tramoui/engine/ustrel/media/internal/track_probe.h>
#include <tramoui/engine/ustrel/media/media_reference.h>
#include <tramoui/engine/ustrel/media/pictures.h>

namespace ustrel::probing {
namespace {

using platform::MediaTime;
using platform::Rounding;

constexpr size_t kFingerprintBytes = 8192;
constexpr int64_t kMaxReferenceBytes = 16 << 20;

// Tags that describe the container's own structure, or that have a fact of their own.
constexpr std::string_view kStructuralTags[] = {
    "major_brand",
    "minor_version",
    "compatible_brands",
    "timecode",
    "time_reference",
    "uid",
    "generation_uid",
    "product_uid",
    "operational_pattern_ul",
    "material_package_umid",
};

bool isCoverArt(const AVStream* stream) {
  return (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
}

bool isVideo(const AVStream* stream) {
  return plain(stream->codecpar->codec_type) == AVMEDIA_TYPE_VIDEO && !isCoverArt(stream);
}

bool isAudio(const AVStream* stream) {
  return plain(stream->codecpar->codec_type) == AVMEDIA_TYPE_AUDIO;
}

bool isUsable(const AVStream* stream) {
  const AVCodecParameters& codec = *stream->codecpar;
  if (isVideo(stream)) return codec.width > 0 && codec.height > 0;
  return isAudio(stream) && codec.sample_rate > 0 && codec.ch_layout.nb_channels > 0;
}

// The first of libavutil's formats whose pixels have the components of the header's, of its depth
// or else of the fewest bits more.
AVPixelFormat pixelFormat(const PictureHeader& header) {
  constexpr uint64_t kOtherKinds =
      AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BAYER;
  const int components = (header.isGray ? 1 : 3) + (header.hasAlpha ? 1 : 0);
  const AVPixFmtDescriptor* found = nullptr;
  for (const AVPixFmtDescriptor* format = av_pix_fmt_desc_next(nullptr); format;
       format = av_pix_fmt_desc_next(format)) {
    const int depth = format->comp[0].depth;
    if ((format->flags & kOtherKinds) != 0 || format->nb_components != components ||
        ((format->flags & AV_PIX_FMT_FLAG_ALPHA) != 0) != header.hasAlpha ||
        ((format->flags & AV_PIX_FMT_FLAG_RGB) != 0) == header.isGray || depth < header.bitDepth) {
      continue;
    }
    if (!found || depth < found->comp[0].depth) found = format;
  }
  return found ? av_pix_fmt_desc_get_id(found) : AV_PIX_FMT_NONE;
}

// Decoding a still for its size and format would take all of its pixels, and the whole file as
// one packet: the header tells them. A still whose header cannot be read is refused.
void readStillHeader(const Container& container) {
  const auto header = readPictureHeader(*container.source(), container.path());
  if (!header || container.streams().size() != 1) {
    container.refuse("its header does not say how large its picture is");
  }
  if (!header->undecodable.empty()) container.refuse(header->undecodable);
  AVCodecParameters& codec = *container.streams().front()->codecpar;
  codec.width = platform::saturate<int>(header->size.width);
  codec.height = platform::saturate<int>(header->size.height);
  codec.format = pixelFormat(*header);
  if (header->aspectNumerator > 0 && header->aspectDenominator > 0) {
    av_reduce(&codec.sample_aspect_ratio.num, &codec.sample_aspect_ratio.den,
              header->aspectNumerator, header->aspectDenominator, INT_MAX);
  }
  codec.color_primaries = static_cast<AVColorPrimaries>(header->primaries);
  codec.color_trc = static_cast<AVColorTransferCharacteristic>(header->transfer);
}

bool needsExamining(const Container& container) {
  if (container.streams().empty() || (container->ctx_flags & AVFMTCTX_NOHEADER) != 0) return true;
  return std::ranges::any_of(container.streams(), [&](const AVStream* stream) {
    return (isVideo(stream) || isAudio(stream)) && !isDescribedByHeader(container, *stream);
  });
}

MediaTime mediaTime(int64_t value, AVRational unit) {
  return value == AV_NOPTS_VALUE ? MediaTime() : MediaTime(unit.num, unit.den) * value;
}

// The base rate is exact where the average is spoilt by one odd frame, but it counts fields in some
// streams and means little in those of a variable rate.
CFrameRate frameRate(const AVStream& stream) {
  const CFrameRate base(stream.r_frame_rate.num, stream.r_frame_rate.den);
  const CFrameRate average(stream.avg_frame_rate.num, stream.avg_frame_rate.den);
  if (!average.isValid()) return base.isValid() ? base : CTimeCode::k_rate_PAL;
  return std::fabs(base.toDouble() / average.toDouble() - 1) < 0.01 ? base : average;
}

// Invalid where it could only be guessed from the bit rate.
MediaTime declaredDuration(const Container& container, const AVStream& stream) {
  // A Core Audio file counts its sample frames, where libavformat would guess from the bit rate.
  if (container.formatName() == "caf" && stream.nb_frames > 0 && stream.codecpar->sample_rate > 0) {
    return mediaTime(stream.nb_frames, {1, stream.codecpar->sample_rate});
  }
  if (plain(container->duration_estimation_method) == AVFMT_DURATION_FROM_BITRATE) return {};
  // A stream of raw pictures is given the length that it would have if no picture had parameters,
  // and a NUT file the time at which its last frame starts.
  if (container.formatName() == "yuv4mpegpipe" || container.formatName() == "nut") return {};
  // A program stream gives times to some frames only, and libavformat stops at the last of those.
  if (container.formatName() == "mpeg") {
    const int64_t span = container.decodingSpan(stream);
    return span > 0 ? mediaTime(span, stream.time_base) : MediaTime();
  }
  if (stream.duration > 0) return mediaTime(stream.duration, stream.time_base);
  // Matroska gives the time at which each track ends as a tag.
  int64_t end = 0;
  if (av_parse_time(&end, std::string(tag(stream.metadata, "DURATION")).c_str(), true) == 0) {
    const MediaTime start = mediaTime(std::max<int64_t>(stream.start_time, 0), stream.time_base);
    return MediaTime(end, AV_TIME_BASE) - start;
  }
  return container->duration > 0 ? MediaTime(container->duration, AV_TIME_BASE) : MediaTime();
}

CTimeCode durationAt(CFrameRate rate, const Container& container, const AVStream& stream) {
  if (container.isStillImage()) return CTimeCode(rate, false, 1);
  MediaTime duration = declaredDuration(container, stream);
  if (!duration.isValid()) {
    const Container::Extent extent = container.measure(stream);
    if (isVideo(&stream)) return CTimeCode(rate, false, extent.packets);
    duration = mediaTime(extent.duration, stream.time_base);
  }
  const int64_t frames = duration.countOf(rate.frameDuration(), Rounding::Nearest);
  return CTimeCode(rate, false, std::max<int64_t>(frames, 0));
}

// That of the first video track, else that of the longest audio track at the rate of the first.
CTimeCode duration(const Container& container, const std::vector<AVStream*>& tracks) {
  if (const auto video = std::ranges::find_if(tracks, isVideo); video != tracks.end()) {
    return durationAt(frameRate(**video), container, **video);
  }
  CTimeCode longest(CFrameRate(tracks.front()->codecpar->sample_rate, 1));
  for (const AVStream* track : tracks) {
    const CTimeCode length = durationAt(longest.rate(), container, *track);
    if (length.frameNumber() > longest.frameNumber()) longest = length;
  }
  return longest;
}

CTimeCode videoStart(const Container& container, CFrameRate rate) {
  if (const auto start = CTimeCode::fromString(tag(container->metadata, "timecode"), rate))
    return *start;
  for (const AVStream* stream : container.streams()) {
    if (const auto start = CTimeCode::fromString(tag(stream->metadata, "timecode"), rate))
      return *start;
  }
  return CTimeCode(rate);
}

// Broadcast WAVE counts samples from midnight; a movie has a time-code track with its own rate.
CTimeCode audioStart(const Container& container, CFrameRate rate) {
  CTimeCode start(rate, false,
                  platform::parseInteger(tag(container->metadata, "time_reference")).value_or(0));
  for (const AVStream* stream : container.streams()) {
    if (const auto label =
            CTimeCode::fromString(tag(stream->metadata, "timecode"), frameRate(*stream))) {
      start.setFromCMTime(label->getCMTime(), Rounding::Nearest);
      break;
    }
  }
  return start;
}

void readAnnotations(const Container& container, CMediaFacts& facts) {
  facts.hasHiddenAnnotations = std::ranges::any_of(container.streams(), isCoverArt);
  const AVDictionaryEntry* entry = nullptr;
  while ((entry = av_dict_get(container->metadata, "", entry, AV_DICT_IGNORE_SUFFIX))) {
    if (std::ranges::count(kStructuralTags, entry->key) > 0) continue;
    if (platform::isUTF8(entry->key) && platform::isUTF8(entry->value)) {
      facts.annotations.emplace(entry->key, entry->value);
      facts.isCinematic |= std::string_view(entry->key).ends_with("cinematic-video");
    } else {
      facts.hasHiddenAnnotations = true;
    }
  }
}

std::vector<CMarkerFacts> chapters(const Container& container, MediaTime mediaEnd) {
  const std::span list(container->chapters, container->nb_chapters);
  const auto startOf = [&](size_t index) {
    return index < list.size() ? mediaTime(list[index]->start, list[index]->time_base) : mediaEnd;
  };
  std::vector<CMarkerFacts> markers;
  for (size_t index = 0; index < list.size(); ++index) {
    // Some formats give only the starts.
    const MediaTime end = mediaTime(list[index]->end, list[index]->time_base);
    markers.push_back(
        {.time = startOf(index),
         .duration = (end.isValid() ? end : startOf(index + 1)) - startOf(index),
         .name = platform::decodeText(tag(list[index]->metadata, "title")).value_or("")});
  }
  return markers;
}

// The ends of a file hold its header and its index, which differ wherever the rest does.
std::string uniqueID(const Container& container, const std::string& path, const std::string& head) {
  const int64_t tail = std::max<int64_t>(container.size() - int64_t{kFingerprintBytes}, 0);
  return hexDigest(head.empty() ? path
                                : head + container.bytesAt(tail, kFingerprintBytes) +
                                      std::to_string(container.size()),
                   "MD5");
}

// `opened` becomes the status of the file that was opened, which the facts are those of.
CMediaFacts probeFile(const std::string& path, platform::FileStatus& opened) {
  const std::shared_ptr<Source> source = Source::open(path);
  opened = source->status();
  const std::string head = source->bytesAt(0, kFingerprintBytes);
  if (CMediaReference::hasSignature(head)) {
    if (source->size() > kMaxReferenceBytes) {
      throw CException("cannot open " + path + ": it is too large for a media reference",
                       CException::Type::BadInput);
    }
    return CMediaReference::read(path, source->bytesAt(0, kMaxReferenceBytes)).facts;
  }
  Container container(source, path);
  if (isTruncated(container)) container.refuse("the file is incomplete");
  if (container.isStillImage()) {
    readStillHeader(container);
  } else if (needsExamining(container)) {
    container.examineStreams();
  } else {
    for (AVStream* stream : container.streams()) completeFromHeader(container, *stream);
  }

  std::vector<AVStream*> tracks;
  std::ranges::copy_if(container.streams(), std::back_inserter(tracks), isUsable);
  if (tracks.empty()) container.refuse("it has neither video nor audio");

  CMediaFacts facts;
  const std::vector<SampleEntry> entries = SampleEntry::of(container);
  for (AVStream* track : tracks) {
    const SampleEntry& entry = entries[track->index];
    facts.isProtected |= entry.isEncrypted() || !tag(track->metadata, "enc_key_id").empty();
    if (isVideo(track)) {
      facts.video.push_back(probeVideo(container, *track, entry));
    } else {
      facts.audio.push_back(probeAudio(container, *track, entry));
    }
  }

  const CTimeCode length = duration(container, tracks);
  facts.start = facts.video.empty() ? audioStart(container, length.rate())
                                    : videoStart(container, length.rate());
  facts.duration = facts.start.atFrame(length.frameNumber());
  facts.chapters = chapters(container, length.getCMTime());
  facts.uniqueID = uniqueID(container, path, head);
  readAnnotations(container, facts);
  return facts;
}

/// Runs the probes one at a time on one thread, made once and kept, whose heap is then theirs alone
/// and reused from one to the next. Between the caller's small, lasting objects, the aligned
/// buffers of a decoder would leave holes that are never filled. Where no thread can start, a probe
/// runs on the caller's.
///
/// The pages of one probe's buffers stay for the next, up to `kKeptBytes`: handed back, each probe
/// would fault them in again and have them zeroed twice. A heap that a probe shares with lasting
/// objects still keeps holes: the caller's, and the worker's where the C library gives all threads
/// one. So the pages that are free go back to the system whenever the peak of the process has grown
/// by more than `kKeptBytes` since they last did, on the worker while the caller goes on.
class ProbeWorker {
 public:
  static ProbeWorker& shared() {
    static auto& worker = *new ProbeWorker();  // Never stopped: probes may run until the exit.
    return worker;
  }

  CMediaFacts probe(const std::string& path, platform::FileStatus& opened) {
    if (isWorker) return probeFile(path, opened);  // A probe of a media made of others.
    const std::lock_guard turn(turn_);
    if (isForked_ || (!isStarted_ && !start())) return probeReleasing(path, opened);
    std::unique_lock lock(mutex_);
    // Only a probe whose caller gave up waiting can still be running.
    awaitWorker(lock, path, "the probe of another file before it", [&] { return !isBusy_; });
    request_ = path;
    opened_ = opened;
    isDone_ = false;
    isBusy_ = true;
    // Told once the lock is free, so that the worker need not wait for it.
    lock.unlock();
    changed_.notify_all();
    lock.lock();
    awaitWorker(lock, path, "reading it", [&] { return isDone_; });
    opened = opened_;
    // Copies made on the caller's thread, so that nothing that lasts stays in the worker's heap.
    std::optional<CMediaFacts> result = result_;
    std::optional<CException> refusal;
    std::exception_ptr failure;
    if (failure_) {
      try {
        std::rethrow_exception(failure_);
      } catch (const CException& exception) {
        refusal = exception;
      } catch (...) {
        failure = failure_;
      }
    }
    lock.unlock();
    if (refusal) throw *refusal;
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
  }

 private:
  // A child of fork() has none of its parent's threads, so its probes run in place.
  ProbeWorker() {
    pthread_atfork(
        [] {
          shared().turn_.lock();
          shared().mutex_.lock();
        },
        [] {
          shared().mutex_.unlock();
          shared().turn_.unlock();
        },
        [] {
          shared().isForked_ = true;
          shared().mutex_.unlock();
          shared().turn_.unlock();
        });
  }

  static constexpr int64_t kKeptBytes = 32 << 20;
  static constexpr int64_t kKeptKilobytes = kKeptBytes >> 10;

  CMediaFacts probeReleasing(const std::string& path, platform::FileStatus& opened) {
    struct Releasing {
      ~Releasing() { worker.releaseWhenGrown(); }
      ProbeWorker& worker;
    } releasing{*this};
    return probeFile(path, opened);
  }

  // The C library hands back the free memory at the top of a heap once it is large, but not what
  // lies below a block in use. So the worker's heap begins with room for `kKeptBytes`, allocated in
  // pieces too small to be mapped on their own and freed again, all but the highest, which it
  // keeps. A new small block could come from a hole below them, in a heap that other threads share.
  void reserveRoom() {
    constexpr size_t kPiece = 64 << 10;
    std::array<void*, kKeptBytes / kPiece> pieces{};
    for (void*& piece : pieces) piece = std::malloc(kPiece);
    boundary_ = *std::ranges::max_element(pieces, std::less<>());
    for (void* piece : pieces) {
      if (piece != boundary_) std::free(piece);
    }
  }

  void releaseWhenGrown() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_maxrss - peakAtRelease_ <= kKeptKilobytes) {
      return;
    }
    malloc_trim(0);
    peakAtRelease_ = usage.ru_maxrss;
  }

  bool start() {
    try {
      std::thread worker(&ProbeWorker::serve, this);
      if (pthread_getcpuclockid(worker.native_handle(), &workerClock_) != 0) {
        workerClock_ = CLOCK_MONOTONIC;
      }
      worker.detach();
      isStarted_ = true;
    } catch (const std::system_error&) {
      // Tried again with the next probe.
    }
    return isStarted_;
  }

  // A caller waits as long as the worker works: as long as its CPU time, which a loaded machine
  // slows but does not stop, goes on. A worker that stands still is blocked in a read of a file
  // system that does not answer, and the caller gives up. `what` names what stood still: the
  // reading of this file, or the probe of another that a caller before gave up on.
  template <class Done>
  void awaitWorker(std::unique_lock<std::mutex>& lock, const std::string& path,
                   const std::string& what, const Done& done) {
    const auto workerTime = [&] {
      timespec time{};
      clock_gettime(workerClock_, &time);
      return std::pair(time.tv_sec, time.tv_nsec);
    };
    auto worked = workerTime();
    auto since = std::chrono::steady_clock::now();
    while (!changed_.wait_for(lock, std::chrono::seconds(1), done)) {
      const auto now = std::chrono::steady_clock::now();
      if (const auto time = workerTime(); time != worked) {
        worked = time;
        since = now;
      } else if (now - since >= kMaxStandstill) {
        const std::string reason = what + " has stood still for " +
                                   std::to_string(kMaxStandstill.count()) +
                                   " seconds, as on a disk that does not answer";
        throw CException("cannot open " + path + ": " + reason, CException::Type::File,
                         AVERROR(ETIMEDOUT))
            .concerning(path, reason);
      }
    }
  }

  void serve() {
    isWorker = true;
    reserveRoom();
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [&] { return request_.has_value(); });
      // The last answer, which its caller has copied or given up on, is freed here: a thread keeps
      // what it frees for its own next allocations, and the caller's lasting objects would then pin
      // this heap's pages, a few for every probe.
      result_.reset();
      failure_ = nullptr;
      const std::string path = std::move(*request_);
      request_.reset();
      platform::FileStatus opened = opened_;
      lock.unlock();
      std::optional<CMediaFacts> result;
      std::exception_ptr failure;
      try {
        result.emplace(probeFile(path, opened));
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      result_ = std::move(result);
      failure_ = std::move(failure);
      opened_ = opened;
      isDone_ = true;
      isBusy_ = false;
      lock.unlock();
      changed_.notify_all();
      releaseWhenGrown();
      lock.lock();
    }
  }

  static thread_local bool isWorker;

  std::mutex turn_;  // One caller at a time.
  bool isStarted_ = false;
  bool isForked_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  static constexpr std::chrono::seconds kMaxStandstill{10};

  std::optional<std::string> request_;  // Until the worker takes it.
  bool isBusy_ = false;                 // From a request until its answer.
  bool isDone_ = false;
  clockid_t workerClock_ = CLOCK_MONOTONIC;
  std::optional<CMediaFacts> result_;
  std::exception_ptr failure_;
  platform::FileStatus opened_;  // With the request, then with its answer.

  void* boundary_ = nullptr;   // Never freed, so that the room below stays.
  int64_t peakAtRelease_ = 0;  // In kilobytes.
};

thread_local bool ProbeWorker::isWorker = false;

CMediaFacts probeOnWorker(const std::string& path, platform::FileStatus& opened) {
  return ProbeWorker::shared().probe(path, opened);
}

FileCache<CMediaFacts>& probes() {
  static auto& cache = *new FileCache<CMediaFacts>(platform::FileStatus::Kind::File, probeOnWorker);
  return cache;
}

}  // namespace

std::shared_ptr<const CMediaFacts> factsOfFile(const std::string& path) {
  return probes().get(path);
}

void forgetFile(const std::string& path) {
  probes().forget(path);
}

std::string combinedUniqueID(const platform::Strings& identifiers) {
  return hexDigest(platform::join(identifiers, " "), "MD5");
}

}  // namespace ustrel::probing
