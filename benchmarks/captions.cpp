/*
 * Writes Scenarist caption files and times the library importing them, alone or followed by
 * validation on a job, against FFmpeg decoding the same file. One generator feeds the workloads,
 * so two sides of equal size read identical captions. Input is made before the timed loop and
 * stays in the working directory under a name that carries its size, so later samples reuse it.
 */
#include <bit>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <tramoui/captions/caption_set.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/run_loop.h>

#include "fixtures.h"
#include "workloads.h"

namespace tramoui::bench {
namespace {

constexpr int64_t kSecondsPerCaption = 2;
constexpr int64_t kRowsPerCaption = 2;

// Two characters to the word, each with odd parity.
std::string wordsOf(std::string_view text) {
  std::string words;
  // An odd length gains a zero byte, which parity turns into 80, since a word needs both halves:
  // the period that ends the second row comes out as ae80.
  for (size_t index = 0; index < text.size() + text.size() % 2; ++index) {
    const uint8_t byte = index < text.size() ? text[index] : 0;
    // The top bit is set only when the byte holds an even number of ones: T stays 54, while i,
    // with four ones in 69, becomes e9.
    words += formatString(index % 2 == 0 ? " %02x" : "%02x",
                          std::popcount(byte) % 2 == 0 ? byte | 0x80 : byte);
  }
  return words;
}

// Pop-on captions in the two bottom rows.
std::string sccFile(int64_t count) {
  const std::string path = absolutePath(formatString("%d captions.scc", count));
  if (fileExists(path)) return path;
  std::string text = "Scenarist_SCC V1.0\n";
  for (int64_t number = 1; number <= count; ++number) {
    const int64_t time = number * kSecondsPerCaption;
    text += formatString(
        "\n%02d:%02d:%02d:00\t9420 9420 94ae 94ae 9452 9452%@ 94f2 94f2%@ "
        "942c 942c 942f 942f\n",
        time / 3600, time / 60 % 60, time % 60,
        wordsOf(formatString("This is caption %d,", number)),
        wordsOf("and here is its second row."));
  }
  check(writeFile(path, text), "cannot write " + path);
  return path;
}

// Small pictures and sparse sound, so that hours of them are quickly made.
std::string movieForCaptions(int64_t count) {
  media("minute.mov",
        "-f lavfi -i color=size=128x72:rate=30000/1001 -f lavfi -i anullsrc=r=8000 "
        "-t 60.06 -c:v libx264 -bf 0 -c:a aac -shortest");
  // Rounds up past the last caption: number 2000 starts at 4000 seconds, which gives 67 minutes.
  // As -stream_loop counts the repeats after the first pass, the movie runs about a minute longer
  // still.
  const int64_t minutes = count * kSecondsPerCaption / 60 + 1;
  return media(formatString("%d-minutes.mov", minutes),
               formatString("-stream_loop %d -i minute.mov -c copy", minutes));
}

int64_t countSubtitles(AVFormatContext& file) {
  const AVCodec* codec = avcodec_find_decoder(file.streams[0]->codecpar->codec_id);
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  decoder->pkt_timebase = file.streams[0]->time_base;
  AVPacket* packet = av_packet_alloc();
  int64_t count = 0;
  // Without a decoder that opens, no packet is read and the count stays zero.
  const bool isOpen = avcodec_open2(decoder, codec, nullptr) >= 0;
  for (; isOpen && av_read_frame(&file, packet) >= 0; av_packet_unref(packet)) {
    AVSubtitle subtitle{};
    int isDecoded = 0;
    avcodec_decode_subtitle2(decoder, &subtitle, &isDecoded, packet);
    count += subtitle.num_rects;
    avsubtitle_free(&subtitle);
  }
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  return count;
}

// Each row counts as a caption of its own, so 2000 captions of two rows must give 4000. A null set
// fails before it is read.
void checkImported(const KRCaptionSet::Ref& set, int64_t count) {
  check(set && std::cmp_equal(set->countOfCaptions(), count * kRowsPerCaption),
        "the captions were not imported");
}

}  // namespace

void importCaptions(State& state) {
  const URL file = URL::fileURL(sccFile(state.range()));
  KRCaptionSet::Ref set;
  for (auto _ : state) {
    set = KRCaptionSet::initWithURL(file);
    checkImported(set, state.range());
  }
}

void importAndValidateCaptions(State& state) {
  const URL file = URL::fileURL(sccFile(state.range()));
  const auto job = makeJob(movieForCaptions(state.range()));
  Errors errors;
  for (auto _ : state) {
    const auto set = KRCaptionSet::initWithURL(file);
    checkImported(set, state.range());
    set->setLanguageIdentifier("en");
    job->insertCaptionSets({set}, {0});
    // Called for its effect: reading the list starts the checks whose progress is awaited below,
    // and only the second reading holds their results.
    job->validationErrors();
    const auto progress = job->validationProgress();
    check(RunLoop::main().runUntil([&] { return progress->isFinished(); }, 600),
          "the validation did not end");
    errors = job->validationErrors();
  }
  for (const Error& error : errors) check(false, error.description());
}

void decodeCaptionsWithFFmpeg(State& state) {
  const std::string path = sccFile(state.range());
  int64_t count = 0;
  for (auto _ : state) {
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) >= 0) {
      count = countSubtitles(*file);
    }
    avformat_close_input(&file);
  }
  // It holds a caption back until the next one ends it.
  check(count >= state.range() - 1, "FFmpeg cannot decode the captions");
}

}  // namespace tramoui::bench
