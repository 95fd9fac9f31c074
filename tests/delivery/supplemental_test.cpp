/*
 * Follows a supplemental IMF playlist from reading its XML, through the reference files that stand
 * in for its tracks, to the search for the folders that hold its track files. The helper owns a
 * reader for the playlist; isValidCPL judges it and, where assets are missing, asks through the
 * presenters installed in HostServices. The search panel fills that same reader while it walks a
 * folder tree. Most playlists come from twoSegmentPlaylist, which needs the assets "v", "a" and
 * "s".
 */
#include <thread>

#include <tramoui/delivery/supplemental_helper.h>
#include <tramoui/encoder_settings/color_space.h>
#include <tramoui/engine/wefton/cpl_reader.h>
#include <tramoui/platform/folders.h>

#include "delivery/playlists.h"
#include "support/batches.h"

namespace tramoui::test {
namespace {

using ustrel::CTimeCode;
using Helper = KRIMFSupplementalHelper;
using Panel = KRProgressPanelSearchFolder;

struct Alerts : AlertPresenter {
  // Answers with the first button at once, so validation never waits for a user, and keeps the
  // messages for the test.
  std::optional<size_t> runModal(const Alert& alert) override {
    shown.push_back(alert.message);
    return 0;
  }

  Strings shown;
};

/// A user who tries these folders and then gives up.
struct Chooser : PackageSearchPresenter {
  explicit Chooser(Strings folders) : folders(std::move(folders)) {}

  // Stops at the first folder that the check accepts; later ones are not tried.
  ModalResponse chooseFolder(const FolderCheck& check) override {
    for (const std::string& folder : folders) {
      if (check(nullptr, URL::fileURL(folder))) return ModalResponse::OK;
    }
    return ModalResponse::Cancel;
  }

  Strings folders;
};

void writeTrackFiles(const std::string& folder, const Strings& identifiers) {
  std::map<std::string, std::string> assets;
  for (const std::string& identifier : identifiers) {
    // The file name has a space and the map writes it as %20, so an asset is found only if its
    // path is decoded.
    scratchFile(folder + "/track " + identifier + ".mxf", "essence");
    assets[identifier] = "track%20" + identifier + ".mxf";
  }
  writeAssetMap(folder, assets);
}

TramoJob::Ref jobForTrack(Helper& helper, int64_t track) {
  // value() throws for a track that isn't there, which fails the test at once.
  return TramoJob::initWithURL(
      helper.getReferenceFileURLFromCPLAndTrackNumber(track).value().string());
}

TEST(Playlists, SamplesGiveTheirRateDurationAndTracks) {
  // The sample counts follow from the frames: at 24000/1001 a frame lasts 2002 samples of 48 kHz
  // sound, so 276 frames give 552552.
  const struct {
    const char* file;
    CTimeCode::CRate rate;
    int64_t frames;
    int64_t width;
    std::vector<int64_t> audioSamples;
  } samples[] = {
      {"app5-2016/CPL_cfad00b4-77b5-4d06-bd9d-48bc21c8fc0e.xml", {24000, 1001}, 8, 240, {16016}},
      {"cpl-only/CPL_2016-24fps-namespaces.xml", {24, 1}, 56904, 3840, {}},
      {"cpl-only/CPL_2016-30fps.xml", {30, 1}, 329, 1920, {}},
      {"supplemental-three-cpls-2016/CPL_a74cc26b-a87d-4fde-9a28-1865a5ef33db.xml",
       {24000, 1001},
       276,
       1920,
       {552552, 552552}},
      {"supplemental-three-cpls-2016/CPL_be8dd1cf-f6e0-4455-ac6f-b22d28557755.xml",
       {24000, 1001},
       491,
       1920,
       {982982}},
  };
  for (const auto& sample : samples) {
    SCOPED_TRACE(sample.file);
    const auto path = sampleData(std::string("imf/") + sample.file);
    // One missing sample skips the rest of the test, not just its own row.
    if (!path) GTEST_SKIP();
    const auto helper = Helper::initWithURL(URL::fileURL(*path));
    ASSERT_TRUE(helper->isCPL()) << helper->getErrorMsg();
    EXPECT_FALSE(helper->reader()->isComplete());
    // A playlist can't be the source of a job; its tracks reach a job only through their reference
    // files.
    EXPECT_EQ(TramoJob::initWithFileName(*path), nullptr);
    // Track 0 is the image and the sound tracks follow, hence the 1.
    ASSERT_EQ(helper->getTrackCountFromCPL(), 1 + std::ssize(sample.audioSamples));

    const auto video = jobForTrack(*helper, 0);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->duration(), CTimeCode(sample.rate, false, sample.frames));
    EXPECT_EQ(video->encodedWidth(), sample.width);
    // Among these samples those in the "cpl-only" folder are the HDR ones, so the folder name
    // serves as the expected value.
    EXPECT_EQ(video->sourceColorSpace()->isHDRColorSpace(),
              std::string_view(sample.file).starts_with("cpl-only"));
    for (int64_t track = 1; track < helper->getTrackCountFromCPL(); ++track) {
      const auto audio = jobForTrack(*helper, track);
      EXPECT_EQ(audio->duration(), CTimeCode({48000, 1}, false, sample.audioSamples[track - 1]));
      EXPECT_FALSE(audio->hasVideo());
      EXPECT_TRUE(audio->languageIdentifier());
    }
  }
}

TEST(Playlists, SegmentsEntryPointsAndRepeatsAddUp) {
  const auto helper = Helper::initWithURL(twoSegmentPlaylist("package/CPL.xml"));
  ASSERT_EQ(helper->getTrackCountFromCPL(), 2);
  EXPECT_EQ(helper->reader()->composition().duration, CTimeCode(CTimeCode::k_rate_NTSC, false, 30));
  EXPECT_EQ(helper->getMediaTypeForTrackNumberForCPL(0), wefton::kMediaTypeVideo);
  EXPECT_EQ(helper->getMediaTypeForTrackNumberForCPL(1), wefton::kMediaTypeAudio);
  // Tracks run from 0 to 1. The value just below, the one just above and the largest possible must
  // all give nothing instead of reading past the list.
  for (const int64_t track : {int64_t{-1}, int64_t{2}, INT64_MAX}) {
    EXPECT_EQ(helper->getMediaTypeForTrackNumberForCPL(track), std::nullopt);
    EXPECT_EQ(helper->getReferenceFileURLFromCPLAndTrackNumber(track), std::nullopt);
  }

  // A cut must fall on a whole sound sample. A frame lasts 1601.6 samples here, so only multiples
  // of 5 frames fit, 5 frames being 8008 samples. The refused pairs break this rule, run past
  // frame 30, are empty or start below 0.
  EXPECT_TRUE(helper->isInOutPointsAllowed(5, 30));
  for (const auto& [in, out] : {std::pair(1, 6), {0, 7}, {0, 35}, {5, 5}, {-5, 5}}) {
    EXPECT_FALSE(helper->isInOutPointsAllowed(in, out)) << in << " to " << out;
  }
  int64_t in = 7;
  int64_t out = 11;
  // The range only grows: 7 goes down to 5 and 11 up to 15, so nothing the user chose is lost.
  EXPECT_TRUE(helper->getRecalculatedInOutPoint(in, out));
  EXPECT_EQ(std::pair(in, out), (std::pair<int64_t, int64_t>(5, 15)));
}

TEST(Playlists, ARefusalSaysWhy) {
  const auto withResource = [](const std::string& elements) {
    return playlist({sequence("MainImageSequence", "t", resource("v", elements))});
  };
  // Puts a start timecode in front of the segment list. Its semicolon marks drop-frame counting,
  // which does not exist at 25 fps.
  const auto startingAt = [](const std::string& address) {
    return replaceAll(playlist({}, "25 1"), "<p:SegmentList>",
                      "<p:CompositionTimecode><p:TimecodeStartAddress>" + address +
                          "</p:TimecodeStartAddress></p:CompositionTimecode><p:SegmentList>");
  };
  // Each reason is a part of the message that must name the element at fault. In the last case
  // both numbers fit into 64 bits but their product doesn't, so it has to be caught before
  // multiplying.
  const std::pair<std::string, const char*> cases[] = {
      {"<CompositionPlaylist>", "CPL.xml"},
      {startingAt("01:00:00;00"), "TimecodeStartAddress"},
      {"<AssetMap/>", "another kind"},
      {playlist({}, "24 0"), "EditRate"},
      {playlist({}), "TrackFileId"},
      {withResource(""), "IntrinsicDuration"},
      {withResource("<p:IntrinsicDuration>9</p:IntrinsicDuration><p:EntryPoint>-1</p:EntryPoint>"),
       "EntryPoint"},
      {withResource("<p:IntrinsicDuration>9</p:IntrinsicDuration><p:EntryPoint>10</p:EntryPoint>"),
       "beyond its end"},
      {withResource("<p:IntrinsicDuration>9000000000000000001</"
                    "p:IntrinsicDuration><p:RepeatCount>9000000000000000001</p:RepeatCount>"),
       "SourceDuration"},
  };
  for (const auto& [content, reason] : cases) {
    const auto helper = Helper::initWithURL(URL::fileURL(scratchFile("CPL.xml", content)));
    EXPECT_EQ(helper->isValidCPL(), Helper::Validity::Invalid) << reason;
    EXPECT_EQ(helper->getReferenceFileURLFromCPLAndTrackNumber(0), std::nullopt);
    EXPECT_THAT(helper->getErrorMsg(), HasSubstr(reason));
  }
}

TEST(Playlists, ACompletePackageIsJudgedWithoutAsking) {
  const auto alerts = std::make_shared<Alerts>();
  HostServices::shared().install<AlertPresenter>(alerts);
  writeTrackFiles("package", {"v", "a", "s"});
  // All assets lie beside the playlist, so the answer comes without an alert or a folder chooser.
  EXPECT_EQ(Helper::initWithURL(twoSegmentPlaylist("package/CPL.xml"))->isValidCPL(),
            Helper::Validity::Valid);

  // The sound has no edit rate of its own and counts in frames like the image, so 5 stands against
  // 9. The files exist, and only the uneven length is wrong, which the message pins on the track
  // "sound".
  const auto uneven = Helper::initWithURL(URL::fileURL(scratchFile(
      "package/uneven.xml",
      playlist({sequence("MainImageSequence", "image",
                         resource("v", "<p:IntrinsicDuration>9</p:IntrinsicDuration>")) +
                sequence("MainAudioSequence", "sound",
                         resource("a", "<p:IntrinsicDuration>5</p:IntrinsicDuration>"))}))));
  EXPECT_EQ(uneven->isValidCPL(), Helper::Validity::Invalid);
  EXPECT_THAT(uneven->getErrorMsg(), HasSubstr("sound"));
  EXPECT_THAT(alerts->shown, IsEmpty());
}

TEST(Playlists, AnAssetMapCannotLeadOutOfItsFolder) {
  const std::string outside = scratchFile("outside.mxf", "essence");
  // Only "d" may remain: the others climb out of the folder, give an absolute path, hide the climb
  // in percent escapes or name a file that doesn't exist. For "c" the path must be decoded before
  // it is judged.
  writeAssetMap("package", {{"a", "../outside.mxf"},
                            {"b", outside},
                            {"c", "%2e%2e/outside.mxf"},
                            {"d", "./sub/in.mxf"},
                            {"e", "gone.mxf"}});
  scratchFile("package/sub/in.mxf", "essence");
  EXPECT_THAT(wefton::assetsInFolder(scratch("package")), ElementsAre(testing::Key("urn:uuid:d")));
}

TEST(ReferenceFiles, AreWrittenInOrderAndTakeTheFormatOfTheTrackFile) {
  makeClip("video.mov", {.size = "640x360", .rate = "30000/1001"});
  // Only the image has a track file, at 640 pixels wide. The sound reference must be made from the
  // playlist alone.
  writeAssetMap(".", {{"v", "video.mov"}});
  const auto helper = Helper::initWithURL(twoSegmentPlaylist("CPL.xml"));
  const auto progress = Progress::initWithTotalUnitCount(0);
  helper->processReferenceFileURLForVideoTrackFromCPL(progress);
  helper->writeReferenceFileURLFromCPLAndTrackNumber(1);
  // There is no track 7. The call must leave the list of sound files at one entry.
  helper->writeReferenceFileURLFromCPLAndTrackNumber(7);
  EXPECT_TRUE(progress->isFinished());

  const URL video = helper->videoFileReferenceURL().value();
  // Holds although the playlist's identifier contains "../../".
  EXPECT_EQ(deletingLastPathComponent(video.path()),
            homeDirectory() + "/imf_supplemental_references");
  EXPECT_EQ(helper->getReferenceFileURLFromCPL(), video);
  EXPECT_EQ(TramoJob::initWithURL(video.string())->encodedWidth(), 640);
  ASSERT_EQ(helper->audioFileReferenceURLs().size(), 1U);
  // The two segments joined: 16016 + 32032 samples.
  EXPECT_EQ(TramoJob::initWithURL(helper->audioFileReferenceURLs()[0].string())->durationFrames(),
            48048U);
  // The same playlist in another folder gets another reference file, so the identifier alone can't
  // decide the name.
  EXPECT_NE(Helper::initWithURL(twoSegmentPlaylist("other/CPL.xml"))->getReferenceFileURLFromCPL(),
            video);
}

TEST(ReferenceFiles, AFolderThatCannotBeMadeIsReported) {
  // A plain file takes the name of the folder, so the folder can't be created.
  ASSERT_TRUE(writeFile(homeDirectory() + "/imf_supplemental_references", "in the way"));
  const CapturedLog log;
  const auto helper = Helper::initWithURL(twoSegmentPlaylist("CPL.xml"));
  EXPECT_EQ(helper->getReferenceFileURLFromCPL(), std::nullopt);
  EXPECT_THAT(log.text(), HasSubstr("newDirectoryPath:"));
  EXPECT_THAT(helper->getErrorMsg(), Not(IsEmpty()));
}

TEST(PackageSearch, GathersAssetsAcrossFoldersAndFollowsNoLinks) {
  writeTrackFiles("supplement", {"s"});
  writeTrackFiles("disk/archive/1/original", {"v"});
  writeTrackFiles("disk/archive/2/dub", {"a"});
  // Comes first by name and can't be parsed; the search must go on past it to the folders that
  // count.
  scratchFile("disk/archive/0/ASSETMAP.xml", "<damaged");
  ASSERT_TRUE(writeSymbolicLink(scratchFolder("links") + "/disk", scratch("disk")));
  const auto alerts = std::make_shared<Alerts>();
  HostServices::shared().install<AlertPresenter>(alerts);
  const auto helper = Helper::initWithURL(twoSegmentPlaylist("supplement/CPL.xml"));
  // No folder chooser is installed yet, and without one the result is Cancelled, not Invalid.
  EXPECT_EQ(helper->isValidCPL(), Helper::Validity::Cancelled);

  // Under "links" the packages can be reached only through the symbolic link. As links aren't
  // followed, that folder is turned down and "disk" is tried next.
  HostServices::shared().install<PackageSearchPresenter>(
      std::make_shared<Chooser>(Strings{scratch("links"), scratch("disk")}));
  // Drops what the first attempt showed, so that only the second is counted.
  alerts->shown.clear();
  EXPECT_EQ(helper->isValidCPL(), Helper::Validity::Valid);
  EXPECT_EQ(alerts->shown, Strings(2, localizedString("MissingLinkToOriginalPackage")));
  EXPECT_TRUE(helper->reader()->isPackageValid());
}

TEST(PackageSearch, CoalescesProgressAndCanBeCancelledOrDropped) {
  // Fills the tree with empty folders to give the search many paths to report before it reaches
  // "z".
  for (int folder = 0; folder < 200; ++folder) scratchFolder("disk/a/" + std::to_string(folder));
  writeTrackFiles("disk/z", {"v", "a", "s"});
  const auto newPanel = [] {
    return Panel::initWithURL(URL::fileURL(scratch("disk")),
                              Helper::initWithURL(twoSegmentPlaylist("CPL.xml"))->reader());
  };
  const auto cancelled = newPanel();
  // A cancel that comes before the panel runs must still count, and runModal returns 0.
  cancelled->cancel();
  EXPECT_EQ(cancelled->runModal(), 0);
  // The panel is destroyed at the end of this statement, with its search just started; the search
  // must cope with losing it.
  newPanel()->windowDidLoad();

  const auto reader = Helper::initWithURL(twoSegmentPlaylist("CPL.xml"))->reader();
  const auto panel = Panel::initWithURL(URL::fileURL(scratch("disk")), reader);
  Notices notices(*panel, {"currentSearchPath"});
  // The search works on another thread, and this one only spins until the reader is complete. No
  // notice gets through meanwhile, so runModal finds the whole search behind it and delivers a
  // single one with the last path.
  panel->windowDidLoad();
  while (!reader->isComplete()) std::this_thread::yield();
  EXPECT_EQ(panel->runModal(), 1);
  EXPECT_EQ(notices.take().size(), 1U);
  EXPECT_EQ(panel->currentSearchPath(), scratch("disk/z"));
  EXPECT_FALSE(panel->isSearching());
}

TEST(PackageSearch, LeavesOutSystemFoldersOnlyFromTheRoot) {
  const auto reader = Helper::initWithURL(twoSegmentPlaylist("CPL.xml"))->reader();
  const auto fromRoot = Panel::initWithURL(URL::fileURL("/"), reader);
  // The list holds for a folder and what lies below it, compared by whole names: "/processed"
  // begins like "/proc" but is allowed. A search that starts inside such a folder, as from "/usr",
  // was meant by the user and leaves nothing out there.
  for (const char* path : {"/System", "/usr/share", "/proc", "/sys/class"}) {
    EXPECT_FALSE(fromRoot->isSearchURLAllowed(URL::fileURL(path))) << path;
  }
  EXPECT_TRUE(fromRoot->isSearchURLAllowed(URL::fileURL("/processed")));
  EXPECT_TRUE(Panel::initWithURL(URL::fileURL("/usr"), reader)
                  ->isSearchURLAllowed(URL::fileURL("/usr/share")));
}

}  // namespace
}  // namespace tramoui::test
