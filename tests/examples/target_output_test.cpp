/*
 * Runs the target output example program on generated media and compares what it prints with the
 * expected text. The first test checks the whole output for several presets and one source, and
 * the second looks just for the frame rate part. Both name presets by their path under Built-In
 * and discard the error stream.
 */
#include "support/batches.h"

namespace tramoui::test {
namespace {

struct OutputCase {
  const char* preset;
  const char* output;
  const char* streams;
};

// A 1440x1080 source of wide pixels at 29.97 frames a second, with 5.1 sound at 48 kHz.
const OutputCase kOutputCases[] = {
    {"Editing/ProRes 4444", "clip-ProRes 4444.mov",
     "video 1440x1080, shown as 1920x1080, pixel aspect 1.33333, 30000/1001 fps as the source\n"
     "audio 5.1 (L R C LFE Ls Rs), 48000 Hz, 24 bits\n"},
    {"Web/H.264 720p", "clip-H.264 720p.mp4",
     "video 1280x720, shown as 1280x720, pixel aspect 1, 30000/1001 fps as the source\n"
     "audio Stereo (L R), 48000 Hz, 16 bits\n"},
    {"Broadcast and Disc/MPEG-2 for DVD", "clip-MPEG-2 for DVD.m2v",
     "video 720x480, shown as 853x480, pixel aspect 1.18519, 30000/1001 fps as the source\n"},
    {"Audio/AAC", "clip-AAC.m4a", "audio Stereo (L R), 48000 Hz, 16 bits\n"},
};

TEST(TargetOutput, TheDocumentedExampleTellsWhatEachPresetWritesForTheSource) {
  // Pixels of 4/3 make the 1440 columns show as 1920, which the expected texts rely on. The DVD
  // preset keeps that shape with other pixels: 720 * 1.18519 is about 853.
  makeClip("clip.mov", {.size = "1440x1080",
                        .rate = "30000/1001",
                        .seconds = 0.2,
                        .video = "-vf setsar=4/3 -c:v prores_ks",
                        .audio = "-c:a pcm_s24le -ac 6"});
  for (const OutputCase& output : kOutputCases) {
    SCOPED_TRACE(output.preset);
    const std::string path = std::string("Built-In/") + output.preset + ".korvidsetting";
    // The clip is given by its bare name, hence the change of folder, while the first line printed
    // must be the output's path in the scratch folder. Comparing for equality also catches an
    // extra stream, such as sound in the DVD's video file.
    EXPECT_EQ(run("cd " + shellQuoted(scratch()) + "; " + shellQuoted(TRAMO_TARGET_OUTPUT_PROGRAM) +
                  " clip.mov " + shellQuoted(path) + " 2>/dev/null"),
              scratch(output.output) + "\n" + output.streams);
  }
  // The status is the whole expected text, so a refused preset must also leave standard output
  // empty.
  EXPECT_EQ(run(shellQuoted(TRAMO_TARGET_OUTPUT_PROGRAM) +
                " clip.mov Built-In/None 2>/dev/null; echo $?"),
            "2\n");
}

TEST(TargetOutput, TheExampleSaysWhenTheAutomaticRateIsNotTheSourcesOrIsNone) {
  makeSound("tone.wav");
  makeClip("fast.mov", {.size = "1920x1080", .rate = "50", .seconds = 0.2});
  // The last member is the end of the video line, from its comma on. A sound file has no rate to
  // follow; of the two presets given 50 frames a second, one halves it to 25 and the other keeps
  // it.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"tone.wav", "Editing/ProRes 4444", ", no rate, since the source gives none\n"},
      {"fast.mov", "Broadcast and Disc/MXF XDCAM HD422", ", 25/1 fps for the source's 50/1 fps\n"},
      {"fast.mov", "Editing/ProRes 4444", ", 50/1 fps as the source\n"},
  };
  for (const auto& [source, preset, rate] : cases) {
    EXPECT_THAT(
        run("cd " + shellQuoted(scratch()) + "; " + shellQuoted(TRAMO_TARGET_OUTPUT_PROGRAM) + " " +
            source + " " + shellQuoted(std::string("Built-In/") + preset + ".korvidsetting") +
            " 2>/dev/null"),
        HasSubstr(rate))
        << preset;
  }
}

}  // namespace
}  // namespace tramoui::test
