/*
 * Drives the tramo-batch program through a shell, as a user would, and judges it by its printed
 * text, its exit status and the files it leaves. Commands run in the scratch folder, so a batch
 * written by one command can be checked by the next. The tests tell apart status 0 for success, 1
 * for a batch with errors and 2 for a run that could not start.
 */
#include "support/batches.h"

namespace tramoui::test {
namespace {

using ::testing::AllOf;
using ::testing::EndsWith;

// Both output streams, and then the exit status.
std::string tramoBatch(const std::string& arguments) {
  // The arguments reach the shell unquoted so that it splits them; a name with a space, such as
  // 'ProRes 4444', needs quotes of its own.
  return run("cd " + shellQuoted(scratch()) + "; " + shellQuoted(TRAMO_BATCH_PROGRAM) + " " +
             arguments + " 2>&1; echo status $?");
}

TEST(TramoBatch, WritesABatchOnlyWithoutErrorsAndChecksIt) {
  ASSERT_TRUE(movieSetting()->writeToFile(scratch("hd.korvidsetting")));
  makeClip("clip.mov");
  // The same clip is given twice, so two jobs would write the same name; the -1.mov expected below
  // is how they are kept apart.
  const std::string make =
      "new batch --setting hd.korvidsetting --destination out clip.mov clip.mov";
  EXPECT_THAT(tramoBatch(make), AllOf(HasSubstr("error 1051: "), EndsWith("status 1\n")));
  EXPECT_FALSE(fileExists(scratch("batch")));

  // The missing destination folder was the error, so creating it is enough for the same command to
  // succeed.
  scratchFolder("out");
  const std::string report = tramoBatch(make);
  EXPECT_THAT(report, AllOf(HasSubstr("clip.mov: 320x180, 25 fps, 25 frames"),
                            HasSubstr("-1.mov\n"), EndsWith("status 0\n")));
  EXPECT_EQ(tramoBatch("check batch"), report);
  // The batch stays as it was while its source is overwritten, so the check has to look at the
  // media again.
  scratchFile("clip.mov");
  EXPECT_THAT(tramoBatch("check batch"), AllOf(HasSubstr("error 1025: "), EndsWith("status 1\n")));
}

TEST(TramoBatch, ListsPresetsAndTakesThemByNameOrLibraryPath) {
  EXPECT_THAT(tramoBatch("settings"), HasSubstr("Built-In/Audio/MP3.korvidsetting\n  MP3 (.mp3)"));
  makeClip("clip.mov");
  EXPECT_THAT(
      tramoBatch(
          "new batch --setting 'ProRes 4444' --setting Built-In/Audio/MP3.korvidsetting clip.mov"),
      AllOf(HasSubstr("clip-ProRes 4444.mov\n"), HasSubstr("clip-MP3.mp3\n"),
            EndsWith("status 0\n")));
}

TEST(TramoBatch, CountsCaptionsAndWaitsForTheirErrors) {
  makeClip("clip.mov");
  const std::string cue = "1\n00:00:00,000 --> 00:00:00,500\na\n";
  scratchFile("good.en.srt", cue);
  // After the good cue comes a block with neither number nor times, so the error lies in the
  // file's content and shows once that is read.
  scratchFile("bad.de.srt", cue + "\nb\n");
  const std::string make = "new batch --setting 'ProRes 4444' clip.mov --captions good.en.srt";
  EXPECT_THAT(tramoBatch(make),
              AllOf(HasSubstr("good.en.srt: 1 captions"), EndsWith("status 0\n")));
  EXPECT_THAT(tramoBatch(make + " --captions bad.de.srt"),
              AllOf(HasSubstr("error 1080: bad.de.srt — 00:00:00:00"), EndsWith("status 1\n")));
}

TEST(TramoBatch, NamesTheJobOfEachProblem) {
  makeClip("one.mov");
  makeClip("two.mov");
  scratchFile("film.srt", "1\n00:00:00,000 --> 00:00:00,500\na\n");
  const std::string report =
      tramoBatch("new batch --setting 'ProRes 4444' one.mov two.mov --captions film.srt");
  // The leading line breaks require each job's name to start a line, so one shared message for
  // both jobs would not pass.
  EXPECT_THAT(report, AllOf(HasSubstr("\none.mov: error 1020: "),
                            HasSubstr("\ntwo.mov: error 1020: "), EndsWith("status 1\n")));
}

TEST(TramoBatch, RefusesToRunWithoutItsResources) {
  const std::string folder = scratchFolder("empty");
  // The same command works with the usual resources, which pins the failure below on the empty
  // folder.
  EXPECT_THAT(tramoBatch("settings"), EndsWith("status 0\n"));
  EXPECT_THAT(run("TRAMO_RESOURCES=" + shellQuoted(folder) + " " +
                  shellQuoted(TRAMO_BATCH_PROGRAM) + " settings 2>&1; echo status $?"),
              AllOf(::testing::StartsWith("tramo-batch: "), HasSubstr("“" + folder + "”"),
                    EndsWith("status 2\n")));
}

TEST(TramoBatch, SaysInOneLineWhyItCannotRun) {
  scratchFile("junk", "junk");
  for (const char* arguments :
       {"", "encode", "check", "check junk", "check missing", "new a b --setting",
        "new a b --bogus c", "new a b", "new a b --setting junk"}) {
    // The pattern must match the entire output, so a second line of explanation or a usage text
    // would fail.
    EXPECT_THAT(tramoBatch(arguments), ::testing::MatchesRegex("tramo-batch: [^\n]+\nstatus 2\n"));
  }
  EXPECT_THAT(tramoBatch("--help"), AllOf(HasSubstr("usage:"), EndsWith("status 0\n")));
}

}  // namespace
}  // namespace tramoui::test
