#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "fixtures.h"
#include "workloads.h"

namespace tramoui::bench {
namespace {

namespace fs = std::filesystem;

struct Kind {
  std::string (*make)();
  bool hasVideo = true;
};

std::string proResMovie() {
  return media("prores.mov",
               "-f lavfi -i testsrc2=size=1920x1080:rate=25 -f lavfi -i sine=r=48000 -t 1 "
               "-c:v prores -c:a pcm_s16le -ac 2 -timecode 01:00:00:00");
}

std::string sound() {
  return media("sound.wav", "-f lavfi -i sine=r=48000 -t 10 -c:a pcm_s24le -ac 2");
}

std::string exchangeFile() {
  return media("exchange.mxf",
               "-f lavfi -i testsrc2=size=1920x1080:rate=25 -f lavfi -i sine=r=48000 -t 1 "
               "-c:v mpeg2video -b:v 30M -c:a pcm_s16le -timecode 01:00:00:00");
}

// In the order of the rows that probe them.
constexpr Kind kKinds[] = {{smallMovie}, {proResMovie}, {sound, false}, {exchangeFile}};

// Probes are cached by path, so each iteration has a path of its own: a new link to the kind's
// file, whose content is as warm in the page cache for one side as for the other.
Strings newPaths(const State& state) {
  static int count = 0;
  const fs::path file = kKinds[state.range(1)].make();
  Strings paths;
  for (benchmark::IterationCount made = 0; made < state.max_iterations; ++made) {
    fs::path path = file;
    // Of this process, as the runs of a row share one home.
    path.replace_extension(formatString("%d-%d%@", getpid(), ++count, file.extension().string()));
    fs::create_hard_link(file, path);
    paths.push_back(path);
  }
  return paths;
}

// FFmpeg over memory that stays, as the library's probes have it: the heap of the thread that runs
// it begins with 32 MB of pages, faulted in once, below the highest of them, which is held until
// the exit. Otherwise the baseline measures page faults and the zeroing of new pages, which come or
// not as the heap's history has it, rather than FFmpeg's work.
void keepRoomForFFmpeg() {
  static const void* const boundary = [] {
    constexpr size_t kPiece = 64 << 10;
    std::vector<void*> pieces((32 << 20) / kPiece);
    for (void*& piece : pieces) {
      piece = std::malloc(kPiece);
      check(piece != nullptr, "there is not enough memory");
      std::memset(piece, 1, kPiece);
    }
    void* const highest = *std::ranges::max_element(pieces, std::less<>());
    for (void* piece : pieces) {
      if (piece != highest) std::free(piece);
    }
    return highest;
  }();
  check(boundary != nullptr, "there is not enough memory");
}

}  // namespace

void makeJobFromNewFile(State& state) {
  const Strings paths = newPaths(state);
  auto path = paths.begin();
  TramoJob::Ref job;
  bool isAnalysed = true;
  for (auto _ : state) {
    job = TramoJob::initWithFileName(*path++);
    isAnalysed &= job && job->hasVideo() == kKinds[state.range(1)].hasVideo && job->hasAudio();
  }
  check(isAnalysed, "a file was not analysed");
}

void probeWithFFmpeg(State& state) {
  const Strings paths = newPaths(state);
  keepRoomForFFmpeg();
  auto path = paths.begin();
  bool isProbed = true;
  for (auto _ : state) {
    AVFormatContext* file = nullptr;
    isProbed &= avformat_open_input(&file, (path++)->c_str(), nullptr, nullptr) >= 0 &&
                avformat_find_stream_info(file, nullptr) >= 0;
    avformat_close_input(&file);
  }
  check(isProbed, "FFmpeg cannot probe a file");
}

}  // namespace tramoui::bench
