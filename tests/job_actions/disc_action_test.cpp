/*
 * Checks disc actions, the jobs that carry them and the pane that edits them, using small media
 * generated on the spot and a scripted list of recorders. Findings travel from an action through
 * its job: the job is given the action, validates, and then hands out codes. Title facts go the
 * other way, from the job's targets into the action when the job is finalized. Device changes
 * start in the fake host, pass through the shared device manager and arrive as notices on the
 * action, its targets and the pane. The host therefore has to be installed before the actions that
 * a device test creates.
 */
#include <tramoui/encoder_settings/frame_rate.h>
#include <tramoui/engine/dulvar/actions/findings.h>
#include <tramoui/engine/tramo/core_settings.h>
#include <tramoui/engine/tramo/encoders/formats/ac3.h>
#include <tramoui/engine/tramo/encoders/formats/h264_stream.h>
#include <tramoui/engine/tramo/encoders/formats/mpeg2.h>
#include <tramoui/engine/ustrel/media/pictures.h>
#include <tramoui/job_actions/disc_action_controller.h>
#include <tramoui/job_actions/simple_actions.h>
#include <tramoui/platform/notification_center.h>

#include "support/batches.h"
#include "support/scripted_host.h"

namespace tramoui::test {
namespace {

using dulvar::DiscFormat;
using dulvar::Finding;
using BuildType = CreateDiscJobAction::BuildType;
using Text = std::optional<std::string>;

// Plays the host's part: the test sets what is plugged in, and an eject is recorded as the path it
// was asked for.
struct Recorders : dulvar::DiscDevices {
  std::vector<Recorder> recorders() override { return attached; }
  void eject(const std::string& path) override { ejected = path; }

  // Stores the list before asking the manager to update, so a query made during the update already
  // gets the new recorders. An empty list unplugs everything.
  void attach(std::vector<Recorder> now) {
    attached = std::move(now);
    DiscRecordingDeviceManager::sharedRecordingDeviceManager()->updateDeviceList();
  }

  std::vector<Recorder> attached;
  std::string ejected;
};

const Recorders::Recorder kBurner{"Burner", "/dev/sr0", {DiscFormat::DVD}};

// A disc whose templates are not all shown with a preview.
class SparseDVD : public DVDJobAction {
  TRAMO_JOB_ACTION_OF_KIND(SparseDVD, dulvar::CDVDJobAction)

 public:
  // Returns one preview fewer than there are template names, which makes the two lists differ in
  // length. The inherited list must not be empty, since pop_back on an empty vector is undefined.
  std::vector<URL> discTemplatePreviewURLs() const override {
    std::vector<URL> previews = DVDJobAction::discTemplatePreviewURLs();
    previews.pop_back();
    return previews;
  }

 protected:
  SparseDVD() = default;
};

// The function-local static gives the class a single description, built on the first call, so its
// address can stand for the class.
const Class& SparseDVD::classInfo() {
  static const Class info = describe<Self, DVDJobAction>("SparseDVD");
  return info;
}

// Renders a single red frame; the extension in the name picks the picture format and size is
// written as "50x34".
URL picture(const std::string& name, const std::string& size) {
  return URL::fileURL(makeMedia(name, "-f lavfi -i color=red:s=" + size + " -frames:v 1"));
}

template <class Encoder>
std::shared_ptr<Setting> settingOf() {
  return Setting::initWithSettingsRef(
      ustrel::makeRef<tramo::CCoreSettings>(ustrel::makeRef<Encoder>()));
}

// Assigns, validates and only then reads, because the job keeps the codes of its last validation.
// The action may be null, which takes the job's action away.
std::vector<int64_t> actionCodes(TramoJob& job, const std::shared_ptr<JobAction>& action) {
  job.setJobAction(action);
  job.validationErrors();
  return codes(job.jobActionErrors());
}

// Casts to the integer type of the codes, so values of Finding and ErrorCode can stand in one
// expectation. ElementsAre also fixes their order.
template <class... Codes>
auto are(Codes... expected) {
  return ElementsAre(static_cast<int64_t>(expected)...);
}

TEST(DiscAction, VolumeNamesAreNormalizedOrRefused) {
  const auto dvd = DVDJobAction::init();
  // In the first case the outer blanks and the punctuation go, the inner gaps become single
  // underscores and letters turn to capitals. A name with nothing usable left becomes "DISC", and
  // 30 characters still pass uncut.
  const std::pair<Text, std::string> cases[] = {{" my film: 2! ", "MY_FILM_2"},
                                                {"…", "DISC"},
                                                {std::nullopt, "DISC"},
                                                {std::string(30, 'a'), std::string(30, 'A')}};
  // The binding is a copy on purpose: validation rewrites the name it is given, and the table is
  // const.
  for (auto [name, expected] : cases) {
    EXPECT_TRUE(dvd->validateVolumeName(name));
    EXPECT_EQ(name, expected);
  }
  // This is 30 code points, but 31 UTF-16 units and 33 bytes of UTF-8. It is refused, not
  // shortened.
  Value tooLong = std::string(29, 'a') + "🎬";
  Error error;
  EXPECT_FALSE(dvd->validateValue(tooLong, "volumeName", &error));
  EXPECT_EQ(error.code(), 1056);
  EXPECT_THAT(error[kRecoverySuggestionKey].as<std::string>(), HasSubstr("30"));

  const CapturedLog log;
  // With a failing engine action the getters and the validation fall back to neutral answers: the
  // name "DISC" and square pixels.
  dvd->jobActionRef().get()->setFailing(true);
  Text name = "Film";
  EXPECT_TRUE(dvd->validateVolumeName(name));
  EXPECT_EQ(name, "DISC");
  EXPECT_EQ(dvd->mainTitlePixelAspectRatio(), 1);
  // A wrapper of one kind cannot be made around an engine action of another; the result is null.
  EXPECT_FALSE(DVDJobAction::initWithJobActionRef(eMailJobAction::init()->jobActionRef()));
}

TEST(DiscAction, FinalizingTakesTheMainTitleFromTheFirstTargetOfVideoAlone) {
  const auto job =
      jobFor(makeClip("a.mov", {.seconds = 2}), {movieSetting("A"), movieSetting("B")});
  const auto dvd = DVDJobAction::init();
  job->setJobAction(dvd);
  job->finalize();
  // Neither target is video alone yet, so there is no frame rate to take, but the duration of the
  // job is known all the same.
  EXPECT_EQ(dvd->mainTitleFrameRate(), 0);
  EXPECT_EQ(dvd->mainTitleDuration(), 2);

  // Now the second target qualifies, although it is not the first in the list. Starting at frame
  // 25 of a clip with 25 frames a second leaves 1 of its 2 seconds.
  job->targetAtIndex(1)->encoderSettings()->setMediaType(KRMediaTypeVideo);
  job->setInFrame(25);
  job->finalize();
  int32_t width = 0;
  int32_t height = 0;
  dvd->mainTitleFrameSize(width, height);
  EXPECT_EQ(std::pair(width, height), std::pair(320, 180));
  EXPECT_EQ(dvd->discVideoSystem(), CreateDiscJobAction::VideoSystem::PAL);
  EXPECT_EQ(dvd->mainTitleDuration(), 1);

  // The rate of the target decides the video system, here against the source's own rate, and it is
  // picked up by the next finalize.
  videoOf(*job, 1)->setFrameRate(KRFrameRate::frameRateWithDouble(29.97));
  job->finalize();
  EXPECT_EQ(dvd->discVideoSystem(), CreateDiscJobAction::VideoSystem::NTSC);

  Notices notices(*dvd, {"discTitle"});
  // One title cannot fit two jobs, so a count above one switches to the automatic text and
  // announces the title as changed.
  dvd->setJobCount(2);
  EXPECT_EQ(dvd->discTitle(), localizedString("titleWillBeAuto"));
  EXPECT_THAT(notices.take(), ElementsAre("discTitle"));
}

TEST(DiscAction, ThePreviewIsTheBackgroundAStillOfItOrTheTemplate) {
  const auto dvd = DVDJobAction::init();
  const auto black = dvd->previewImage();
  ASSERT_TRUE(black);
  // Asking again without a change in between gives the same image object, not a new rendering.
  EXPECT_EQ(dvd->previewImage(), black);
  dvd->setDiscTemplateName("White");
  // Sound has no picture, so the template still supplies the preview; the blue of its corner shows
  // that it is the white one.
  dvd->setBackgroundVideoURL(URL::fileURL(scratch("music.AIFF")));
  EXPECT_EQ(dvd->previewImage()->pixelAt(0, 0).blue, 255);
  dvd->setBackgroundVideoURL(picture("red.jpg", "50x34"));
  EXPECT_EQ(dvd->previewImage()->size(), (Size{50, 34}));

  // Black, but for a white left half during the one frame that is wanted.
  const auto movie = [](const std::string& name, int seconds, int frame, const std::string& codec) {
    // The filter draws the box on the frame numbered n alone. A still taken one frame early or
    // late is black and fails the brightness check.
    return makeMedia(name,
                     formatString("-f lavfi -i color=black:s=64x32:r=25:d=%d -vf \"drawbox=w=32:"
                                  "h=32:c=white:t=fill:enable='eq(n,%d)'\" %@",
                                  seconds, frame, codec));
  };
  // At 25 frames a second the wanted frame lies at 11 of 30 seconds here, and at 3 of 6 and 11 of
  // 14 in the next two. Key frames up to 60 frames apart and reordered B-frames mean that the
  // reader has to decode on from a key frame to hit it exactly.
  const std::string upright = movie("long.mp4", 30, 275, "-c:v mpeg4 -g 60 -bf 2");
  for (const std::string& path : {upright, movie("short.mov", 6, 75, "-c:v prores_ks"),
                                  movie("long.ts", 14, 275, "-c:v mpeg2video -bf 2")}) {
    dvd->setBackgroundVideoURL(URL::fileURL(path));
    ASSERT_TRUE(dvd->previewImage()) << path;
    // Column 8 is well inside the white half, which covers columns 0 to 31. The threshold of 200
    // leaves room for lossy coding.
    EXPECT_GT(dvd->previewImage()->pixelAt(8, 16).green, 200) << path;
  }
  // A quarter turn counterclockwise brings the left half to the bottom.
  dvd->setBackgroundVideoURL(URL::fileURL(
      makeMedia("turned.mov", "-i " + shellQuoted(upright) + " -c copy -metadata:s:v rotate=90")));
  // The 64x32 picture stands upright after the turn, with the white half in rows 32 to 63.
  EXPECT_EQ(dvd->previewImage()->size(), (Size{32, 64}));
  EXPECT_GT(dvd->previewImage()->pixelAt(16, 56).green, 200);

  // An unreadable movie gives no preview at all, neither the template nor the still shown before.
  dvd->setBackgroundVideoURL(URL::fileURL(scratchFile("bad.mov", "not a movie")));
  EXPECT_FALSE(dvd->previewImage());
}

TEST(DiscAction, APicturesSizeComesFromItsHeader) {
  for (const std::string type : {"png", "jpg", "tiff", "gif", "bmp", "dpx"}) {
    EXPECT_EQ(ustrel::pictureSize(picture("a." + type, "50x34")), (Size{50, 34})) << type;
  }
  using namespace std::string_literals;
  // Signature, version, reserved, channels, then height and width.
  const std::string psd = "8BPS\0\1"s + std::string(6, '\0') + "\0\3\0\0\0\x22\0\0\0\x32"s;
  // The height comes first in the file, 0x22 or 34, then the width, 0x32 or 50, while Size takes
  // the width first.
  EXPECT_EQ(ustrel::pictureSize(URL::fileURL(scratchFile("a.psd", psd))), (Size{50, 34}));
  // 24 bytes reach just to the end of the PNG height: 8 of signature, 4 of length, 4 of chunk type
  // and 4 for each dimension. No pixel data is needed.
  const std::string header = readFile(scratch("a.png")).value().substr(0, 24);
  EXPECT_EQ(ustrel::pictureSize(URL::fileURL(scratchFile("cut.png", header))), (Size{50, 34}));
  EXPECT_FALSE(ustrel::pictureSize(URL::fileURL(scratchFile("cut.jpg", "\xFF\xD8\xFF"))));
  EXPECT_FALSE(ustrel::pictureSize(URL::fileURL(scratch())));
}

TEST(DiscAction, TheJobReportsWhatIsWrongWithItsDiscUntilItIsMended) {
  const std::string source = makeClip("a.mov");
  const auto job = jobFor(source, {soundSetting()});
  const auto dvd = DVDJobAction::init();
  EXPECT_THAT(actionCodes(*job, dvd), are(Finding::NoVideoOutput));
  job->addTarget(TramoJobTarget::initWithSetting(movieSetting()));
  // No validation is asked for here, so adding the target is itself enough to clear the finding,
  // unlike the edits below.
  EXPECT_THAT(codes(job->jobActionErrors()), IsEmpty());

  videoOf(*job, 1)->setWidth(1280);
  dvd->setBackgroundVideoURL(picture("square.png", "64x64"));
  EXPECT_THAT(job->jobActionErrors(), IsEmpty()) << "editing alone validates nothing";
  // A square still does not fit the 16:9 shape of the output.
  EXPECT_THAT(actionCodes(*job, dvd), are(ErrorCode::BackgroundImageWillBeScaled));
  // 64x36 is 16:9 exactly. The square movie passes too, because the warning concerns still
  // pictures.
  for (const URL& fitting :
       {picture("wide.png", "64x36"), URL::fileURL(makeClip("square.mov", {.size = "64x64"}))}) {
    dvd->setBackgroundVideoURL(fitting);
    EXPECT_THAT(actionCodes(*job, dvd), IsEmpty());
  }

  dvd->setLogoURL(URL::fileURL(scratch("gone.png")));
  dvd->setDiscImageURL(URL::fileURL(scratch("gone/disc.img")));
  // Both findings come at once, the output folder ahead of the missing logo.
  EXPECT_THAT(actionCodes(*job, dvd), are(Finding::OutputFolderMissing, Finding::MenuFileMissing));
  dvd->setBuildType(BuildType::Disc);
  dvd->setDiscTemplateName("Dusk");
  // Burning needs a recorder instead of a folder, and with this template the logo goes unused, so
  // its absence no longer matters.
  EXPECT_THAT(actionCodes(*job, dvd), are(Finding::NoDiscRecorder, Finding::MenuFileUnused));
  EXPECT_THAT(actionCodes(*job, nullptr), IsEmpty());
}

TEST(DiscAction, TheBackgroundIsComparedWithTheShapeThatADVDShows) {
  const URL standard = picture("standard.png", "64x48");
  const URL wide = picture("wide.png", "64x36");
  for (const auto& [size, fitting, stretched] :
       {std::tuple("320x240", standard, wide), std::tuple("320x180", wide, standard)}) {
    SCOPED_TRACE(size);
    const auto job =
        jobFor(makeClip(std::string(size) + ".mov", {.size = size, .rate = "30000/1001"}),
               {settingOf<tramo::CM2VEncoderSettings>(), soundSetting()});
    const auto dvd = DVDJobAction::init();
    job->setJobAction(dvd);
    // The stored frame of 720x480 is 3:2, which matches neither picture. The shape shown follows
    // from the source, 4:3 for 320x240 and 16:9 for 320x180, and that is what the background must
    // match.
    videoOf(*job)->setWidth(720);
    videoOf(*job)->setHeight(480);
    // The unfitting picture goes first, so the second check also proves that the warning
    // disappears.
    dvd->setBackgroundVideoURL(stretched);
    EXPECT_THAT(actionCodes(*job, dvd), are(ErrorCode::BackgroundImageWillBeScaled));
    dvd->setBackgroundVideoURL(fitting);
    EXPECT_THAT(actionCodes(*job, dvd), IsEmpty());
  }
}

TEST(DiscAction, TheDiscDecidesTheUsageOfItsStreams) {
  const auto job = jobFor(makeClip("a.mov"), {settingOf<tramo::CM2VEncoderSettings>(),
                                              settingOf<tramo::CH264StreamEncoderSettings>(),
                                              settingOf<tramo::CAC3EncoderSettings>()});
  const auto valueOf = [&](size_t target, const char* key) {
    return job->targetAtIndex(target)->encoderSettings()->valueForKey(key);
  };
  const auto audioSystem = [&] {
    return job->targetAtIndex(2)->encoderSettings()->audioMediaEncoderSettings()->valueForKey(
        "targetSystem");
  };
  job->setJobAction(BlurayJobAction::init());
  // Kept as a reference: the checks below compare DVD against Blu-ray without depending on the
  // numbers behind the usages.
  const Value bluRay = valueOf(0, "streamUsage");
  const Value bluRayAudio = audioSystem();
  EXPECT_EQ(valueOf(1, "streamUsageMutable"), false);
  job->setJobAction(DVDJobAction::init());
  EXPECT_NE(valueOf(0, "streamUsage"), bluRay);
  EXPECT_NE(audioSystem(), bluRayAudio);
  EXPECT_EQ(valueOf(1, "streamUsageMutable"), true);
  // Going back restores the earlier value, so the system follows the current action and is not
  // fixed by the first one.
  job->setJobAction(BlurayJobAction::init());
  EXPECT_EQ(audioSystem(), bluRayAudio);
}

TEST(DiscAction, ADeviceThatVanishesIsForgotten) {
  const auto host = install<dulvar::DiscDevices, Recorders>();
  const auto dvd = DVDJobAction::init();
  // Without recorders the hard drive is the one device on offer, and its name is empty.
  EXPECT_TRUE(dvd->outputDeviceIsHardDrive());
  EXPECT_EQ(dvd->outputDeviceName(), "");
  ASSERT_EQ(dvd->outputDevices().size(), 1);
  const auto job = jobFor(makeClip("a.mov"));
  job->setJobAction(dvd);

  Notices notices(*dvd, {"outputDevices"});
  Notices refits(*job->targetAtIndex(0)->setting(), {"encoderSettings"});
  // A new recorder concerns both the action's device list and the targets, whose encoder settings
  // are announced again.
  host->attach({kBurner});
  EXPECT_THAT(notices.take(), ElementsAre("outputDevices"));
  EXPECT_THAT(refits.take(), Not(IsEmpty()));
  // The burner writes DVDs alone, so a Blu-ray action still lists just the hard drive.
  EXPECT_EQ(BlurayJobAction::init()->outputDevices().size(), 1);

  dvd->setOutputDevice(dvd->outputDevices().at(1));
  dvd->ejectOutputDevice();
  EXPECT_EQ(host->ejected, "/dev/sr0");
  const std::string xml = dvd->xmlData().value();
  EXPECT_EQ(DVDJobAction::initWithXML(xml)->outputDevice(), dvd->outputDevice());
  const auto other = DVDJobAction::init();
  Notices chosen(*other, {"outputDevice"});
  // Loading XML into an existing action has to announce the device it brings in, once.
  other->setXMLData(xml);
  EXPECT_EQ(other->outputDevice(), dvd->outputDevice());
  EXPECT_THAT(chosen.take(), ElementsAre("outputDevice"));

  // The fallback after unplugging is not the user's edit. The observer runs during the change and
  // checks that undo is off at that moment.
  const auto watch =
      dvd->observe("outputDevice", [&] { EXPECT_FALSE(dvd->isUndoRegistrationEnabled()); });
  host->attach({});
  EXPECT_EQ(dvd->outputDevice(), dvd->outputDevices().at(0));
  EXPECT_TRUE(dvd->isUndoRegistrationEnabled());
  // XML that names an absent device yields no device, whereas the live action above falls back to
  // the hard drive.
  EXPECT_FALSE(DVDJobAction::initWithXML(xml)->outputDevice());
}

TEST(DiscActionController, FollowsItsActionAndItsDevice) {
  install<dulvar::DiscDevices, Recorders>()->attach({kBurner});
  const auto pane = DiscActionController::init();
  int posts = 0;
  const auto listener = NotificationCenter::defaultCenter().addObserver(
      CreateDiscActionDidChangeNotification, pane, [&](const Notification&) { ++posts; });
  const auto dvd = DVDJobAction::init();
  pane->setJobAction(dvd);
  pane->setJobAction(dvd);
  // Assigning the action it already has posts again, so the count is two.
  EXPECT_EQ(posts, 2);

  ASSERT_EQ(pane->templatePopUp().menu.size(), 3);
  const auto image = pane->templatePopUp().menu[1].image;
  EXPECT_EQ(image->size(), (Size{162, 98}));
  EXPECT_EQ(image->pixelAt(1, 6), (Image::Pixel{255, 255, 255, 255}));
  // The bottom margin is more opaque than the top one, as with a shadow that falls downwards.
  EXPECT_GT(image->pixelAt(80, 96).alpha, image->pixelAt(80, 5).alpha);
  dvd->setDiscTemplateName("White");
  EXPECT_EQ(pane->templatePopUp().selectedIndex, 1);
  dvd->setDiscTemplateName(std::nullopt);
  EXPECT_EQ(pane->templatePopUp().shownTitle, "");

  pane->setBuildTypeName("Folder");
  // An unknown name is ignored and leaves Folder in place, while a build type out of range reads
  // as "File" below.
  pane->setBuildTypeName("Tape");
  EXPECT_EQ(dvd->buildType(), BuildType::Folder);
  dvd->setBuildType(static_cast<BuildType>(-1));
  EXPECT_EQ(pane->buildTypeName(), "File");
  EXPECT_THAT(pane->buildTypeNames(), ElementsAre("File", "Folder"));
  Notices notices(*pane, {"buildTypeNames"});
  // The device decides the choices: files or folders on the hard drive, a disc on a recorder.
  dvd->setOutputDevice(dvd->outputDevices().at(1));
  EXPECT_THAT(notices.take(), ElementsAre("buildTypeNames"));
  EXPECT_THAT(pane->buildTypeNames(), ElementsAre("Disc"));

  pane->setJobAction(nullptr);
  // Reset after detaching, so that a post made by the detaching itself does not count.
  posts = 0;
  dvd->setDiscTitle("Gone");
  EXPECT_EQ(posts, 0);

  const auto sparse = SparseDVD::init();
  pane->setJobAction(sparse);
  EXPECT_EQ(sparse->discTemplateNames().size(), 3);
  // A menu entry needs both a name and a preview; three names with two previews make two entries.
  EXPECT_EQ(pane->templatePopUp().menu.size(), 2);
}

TEST(DiscActionController, ChoosesFilesThroughTheHost) {
  // Keeps the completion instead of answering at once, which lets the test decide when the answer
  // comes, even after the pane is gone.
  struct Chooser : FileChooser {
    void chooseFile(const Request& asked, const Completion& completion) override {
      request = asked;
      answer = completion;
    }
    bool knowsType(std::string_view type) override { return type == "public.ac3-audio"; }

    Request request;
    Completion answer;
  };
  const auto chooser = install<FileChooser, Chooser>();
  const auto presenter = install<PanelPresenter, ScriptedPresenter>();
  auto pane = DiscActionController::init();
  const auto dvd = DVDJobAction::init();
  pane->setJobAction(dvd);
  pane->setWindow(presenter->window);

  pane->chooseLogoImage();
  // Having a window is not enough for a sheet; the panel stays free until sheets are switched on.
  EXPECT_FALSE(chooser->request.sheetParent);
  chooser->answer("/art/my logo.png");
  pane->chooseLogoImage();
  // No path means cancelled: the logo chosen before stays, yet the window is raised again, hence
  // the count of two.
  chooser->answer(std::nullopt);
  EXPECT_EQ(dvd->logoFileName(), "my logo.png");
  EXPECT_EQ(presenter->raiseCount, 2);
  pane->clearLogoImage();
  EXPECT_FALSE(dvd->logoFilePath());

  pane->setUsesSheetsForChoosePanels(true);
  pane->chooseBackground();
  EXPECT_EQ(chooser->request.sheetParent, presenter->window);
  EXPECT_EQ(chooser->request.allowedTypes.back(), "public.ac3-audio");
  // The answer arrives after the pane was destroyed. The completion must neither touch it nor
  // change the action, which outlives it.
  pane.reset();
  chooser->answer("/late.png");
  EXPECT_FALSE(dvd->backgroundVideoURL());
}

}  // namespace
}  // namespace tramoui::test
