#include <filesystem>

extern "C" {
#include <libavformat/avformat.h>
}

#include "fixtures.h"
#include "workloads.h"

namespace tramoui::bench {
namespace {

// Probes are cached by path, so each call gives the movie a new one.
std::string newProResMovie() {
  static int count = 0;
  const std::string movie =
      media("prores.mov",
            "-f lavfi -i testsrc2=size=1920x1080:rate=25 -f lavfi -i sine=r=48000 -t 1 "
            "-c:v prores -c:a pcm_s16le -ac 2 -timecode 01:00:00:00");
  const std::string path = formatString("%@.%d.mov", movie, ++count);
  std::filesystem::create_hard_link(movie, path);
  return path;
}

}  // namespace

void makeJobFromNewMovie(State& state) {
  const std::string path = newProResMovie();
  TramoJob::Ref job;
  for (auto _ : state) job = TramoJob::initWithFileName(path);
  check(job && job->encodedWidth() == 1920, "the movie was not analysed");
}

void probeWithFFmpeg(State& state) {
  const std::string path = newProResMovie();
  AVFormatContext* movie = nullptr;
  bool isProbed = false;
  for (auto _ : state) {
    isProbed = avformat_open_input(&movie, path.c_str(), nullptr, nullptr) >= 0 &&
               avformat_find_stream_info(movie, nullptr) >= 0;
  }
  avformat_close_input(&movie);
  check(isProbed, "FFmpeg cannot probe the movie");
}

}  // namespace tramoui::bench
