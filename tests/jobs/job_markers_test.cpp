/*
 * Tests the markers and the poster frame of a job: reading them from chapters in the media and
 * from cue files, editing them, and copying them to another job. Markers are kept by frame,
 * counted from the first frame of the source. Most tests use a clip whose timecode starts at one
 * hour, so a time taken for source timecode gives a clearly different frame from one counted from
 * the start or from the in point.
 */
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/marker.h>

#include "support/media.h"
#include "support/support.h"

namespace tramoui::test {
namespace {

using Names = std::map<uint64_t, std::string>;

// A marker without a name is shown as an empty string, so it still appears in the comparison.
Names names(const TramoJob::Ref& job) {
  Names names;
  for (const auto& [frame, marker] : job->markers()) names[frame] = marker->name().value_or("");
  return names;
}

TramoJob::Ref jobAtOneHour() {
  return TramoJob::initWithFileName(
      makeClip("a.mov", {.video = "-c:v prores_ks -timecode 01:00:00:00"}));
}

TEST(JobMarkers, ChaptersCountFromTheFirstFrame) {
  const std::string chapters =
      scratchFile("chapters.txt",
                  ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/25\nSTART=0\nEND=10\ntitle=One\n"
                  "[CHAPTER]\nTIMEBASE=1/25\nSTART=10\nEND=25\ntitle=Two\n");
  const auto job = TramoJob::initWithFileName(
      makeMedia("a.mov", "-f lavfi -i testsrc2=d=1 -i " + shellQuoted(chapters) +
                             " -c:v prores_ks -timecode 01:00:00:00"));
  // The second chapter starts at 10/25 of a second, which is frame 10 at 25 frames per second, and
  // it ends at 25, hence a length of 15. The one-hour timecode must not be added.
  EXPECT_EQ(names(job), (Names{{0, "One"}, {10, "Two"}}));
  EXPECT_EQ(job->markers().at(10)->duration(), 15u);
  EXPECT_EQ(job->markers().at(10)->kind(), ChapterMarkerKind);
}

TEST(JobMarkers, ImportsFiles) {
  // Most times count from the in point, frame 5: 1.6 seconds is 40 frames, giving 45. The .chp
  // files use source timecode, so 01:00:00:10 is frame 10 whatever the in point. A source time
  // before the first frame is passed over and the import still succeeds.
  const std::tuple<const char*, const char*, std::optional<Names>> files[] = {
      {"a.txt", "# Cues\r\n00:00:00:00 Opening titles\r\n\r\n0:01.6\tChase\r\n",
       Names{{5, "Opening titles"}, {45, "Chase"}}},
      {"a.chp", "01:00:00:10,In source time\n01:00:01:00", Names{{10, "In source time"}, {25, ""}}},
      {"a.xml",
       "<video><chapters><chapter><start_time>00:00:02:00</start_time><title>Ü</title></chapter></"
       "chapters></video>",
       Names{{55, "Ü"}}},
      {"b.xml", "<list><marker time='0:01' name='Cut' kind='CutMarker'/></list>",
       Names{{30, "Cut"}}},
      {"a.CHP", "00:00:00:00 Ignored", Names{}},
      {"b.txt", "00:00:00:00 Good\n00:00:00:25 Bad", std::nullopt},
      {"c.txt", "", std::nullopt},
      {"d.txt", "00:00:01;10 Dropped at 25 fps", std::nullopt},
      {"c.xml", "<chapters><chapter><title>No time</title></chapter></chapters>", std::nullopt},
      {"d.xml", "<chapters>", std::nullopt},
  };
  const CapturedLog log;
  for (const auto& [name, content, expected] : files) {
    const auto job = jobAtOneHour();
    job->setInFrame(5);
    Notices notices(*job, {"markers"});
    EXPECT_EQ(job->addMarkersFrom(scratchFile(name, content)), expected.has_value()) << name;
    // A failed import is all or nothing: "b.txt" has a good first line, but frame 25 does not
    // exist at 25 frames per second, so no marker is kept.
    EXPECT_EQ(names(job), expected.value_or(Names())) << name;
    // The notice comes once for each import, even one that fails.
    EXPECT_THAT(notices.take(), ElementsAre("markers"));
  }
  EXPECT_THAT(log.text(), HasSubstr("line 2"));
  EXPECT_THAT(log.text(), HasSubstr("25 frames per second have no drop frames"));
}

TEST(JobMarkers, ReadsGiveCopiesAndWritesShare) {
  const auto job = jobAtOneHour();
  const auto marker = KRMarker::initWithKind(ChapterMarkerKind, 10, "A", job);
  job->setMarkers({{10, marker}});
  // The rename is made on a copy and is lost. The URL is set on the marker that was handed in,
  // which the job shares, so it reaches the XML.
  job->markers().at(10)->setName("Lost");
  marker->setURL(URL::parse("https://example.org/"));
  EXPECT_TRUE(TramoJob::initWithXML(*job->asXML())->markers().at(10)->isEqual(*marker));

  Notices notices(*job, {"markers"});
  // Writing back equal markers is no change and must not be announced.
  job->setMarkers(job->markers());
  EXPECT_THAT(notices.take(), IsEmpty());
  job->setValueForKey(nullptr, "markers");
  EXPECT_THAT(job->markers(), IsEmpty());

  // Line breaks, the Unicode line separator included, are removed and not turned into spaces.
  Value name = "Two\r\n\u2028words";
  EXPECT_TRUE(marker->validateValue(name, "name"));
  EXPECT_EQ(name, "Twowords");
  marker->setImageFrame(12);
  // A marker's image is either a frame or a URL, so setting the URL clears the frame.
  marker->setImageURL(URL::fileURL("/a.png"));
  EXPECT_EQ(marker->imageFrame(), KRMarker::kNoImageFrame);
  marker->removeImage();
  EXPECT_THAT(marker->debugDescription(), HasSubstr("frame = 10; name = A"));
  EXPECT_FALSE(marker->imageURL());
}

TEST(JobMarkers, FramesAreKeptWhileTheSourceIsMissing) {
  const auto job = TramoJob::initWithFileName(scratch("missing.mov"));
  const auto marker = KRMarker::initWithKind(ChapterMarkerKind, 7, "One", job);
  // With no source there is no length to check frames against, so they are kept as given.
  marker->setImageFrame(8);
  job->setPosterFrame(9);
  EXPECT_EQ(marker->imageFrame(), 8u);
  EXPECT_EQ(job->posterFrame(), 9);
}

TEST(JobMarkers, CopiesCountFromTheInPoint) {
  const auto first = jobAtOneHour();
  TramoJob::Markers markers;
  for (const uint64_t frame : {4, 5, 20, 21}) {
    markers[frame] = KRMarker::initWithKind(ChapterMarkerKind, frame, std::to_string(frame), first);
    markers[frame]->setImageFrame(frame);
  }
  first->setMarkers(markers);
  // Both ends are included: of the markers at 4, 5, 20 and 21, only 5 and 20 are copied, and they
  // move to 0 and 15.
  first->setInFrameOutFrame(5, 20);
  first->setPosterFrame(12);

  const auto second = jobAtOneHour();
  second->copyMarkersFromJob(first);
  second->copyPosterFrameFromJob(first);
  EXPECT_EQ(names(second), (Names{{0, "5"}, {15, "20"}}));
  // The image frame is not shifted as the marker is; it still points at frame 20 of the source.
  EXPECT_EQ(second->markers().at(15)->imageFrame(), 20u);
  // Poster frame 12 less the in point of 5 gives frame 7.
  EXPECT_EQ(second->posterTimeCode()->description(), "00:00:00:07");
  // A poster frame before the in point has no place in the copy, so the earlier 7 must be replaced
  // by the invalid value and not left standing.
  first->setPosterFrame(4);
  second->copyPosterFrameFromJob(first);
  EXPECT_EQ(second->posterFrame(), kInvalidPosterFrame);
}

}  // namespace
}  // namespace tramoui::test
