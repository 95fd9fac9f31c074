/*
 * Hands an input to one of the library's parsers and then uses the result hard enough to bring out
 * faults that parsing alone would not. feed puts the real scratch folder into the input, calls the
 * chosen function of kReaders and lets the run loop finish what that started. Most readers write
 * the input to a scratch file, load it, walk all its properties with show, and check that what is
 * written out can be read back. They answer false for an input that was refused, which is no
 * failure; failures are broken expectations, crashes and exceptions. The readers share fixed file
 * names in the scratch folder, and makeInputMedia must have filled it first.
 */
#include "readers.h"

#include <tramoui/captions/caption_writers.h>
#include <tramoui/encoder_settings/surround_sound_info.h>
#include <tramoui/engine/dulvar/network/advertisement.h>
#include <tramoui/engine/ustrel/look_up_table.h>
#include <tramoui/engine/ustrel/media/image_sequence.h>
#include <tramoui/engine/ustrel/media/media.h>
#include <tramoui/engine/wefton/cpl_reader.h>
#include <tramoui/job_actions/job_action.h>
#include <tramoui/job_actions/job_action_batch.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/property_list.h>
#include <tramoui/platform/run_loop.h>
#include <tramoui/platform/store.h>
#include <tramoui/settings/setting_group.h>

#include "captions/captions.h"
#include "seeds.h"
#include "support/batches.h"

namespace tramoui::test {
namespace {

using ustrel::CTimeCode;
using ustrel::CVideoUtilities::kMutableTrackQTMovieURL;

// Walks values depth first. An array costs no depth, while each step from an object to one of its
// properties costs one. seen ends cycles, and since it holds references, no object is freed during
// the walk for its address to turn up again as another's.
void readProperties(const Value& value, int depth, std::set<ObjectRef>& seen) {
  if (value.array()) {
    for (const Value& item : *value.array()) readProperties(item, depth, seen);
  }
  const ObjectRef object = value.object();
  // Some getters answer a new object every time.
  if (!object || depth == 0 || !seen.insert(object).second) return;
  // An object met at depth 0 has not been put into seen, so it is still read if a shorter way
  // leads to it later.
  for (const Property* property : object->objectClass().properties()) {
    // Caught around each property, so that one failing getter does not keep the rest from being
    // read. Exceptions of other types still get out and count as failures.
    try {
      readProperties(property->get(*object), depth - 1, seen);
    } catch (const ustrel::CException&) {
      // A few getters let a failure of the engine through.
    }
  }
}

// Reads every property of the object and of all that it leads to, as a host's windows would.
bool show(const ObjectRef& object) {
  // The root is read at depth 7 and what it leads to at 6, so objects are read seven levels deep.
  // A null object reads nothing and answers false, which lets readers pass a loader's result
  // without a check of their own.
  std::set<ObjectRef> seen;
  readProperties(object, 7, seen);
  return object != nullptr;
}

TramoJob::Ref jobWith(const Setting::List& settings) {
  return jobFor(scratch("clip.mov"), settings);
}

// show answers false for a null job, and must stay on the left of && to keep sourceOpens from
// being called on one. True means that the source opened, not only that a job was made for the
// URL.
bool showSource(const URL& url) {
  const auto job = TramoJob::initWithURL(url.string());
  if (job) job->createTargetForSetting(movieSetting());
  return show(job) && job->sourceOpens();
}

// Two inputs of one length may well be written within one tick of the file system's clock.
URL unprobed(const URL& url) {
  // Inputs reuse file names, so without this the facts remembered for a URL could be those of the
  // input before.
  ustrel::CVideoUtilities::CMedia::forget(url);
  return url;
}

// A batch that was taken must also be readable from the XML that it writes itself.
bool readBatch(const std::string& input) {
  const auto batch = TramoJobBatch::batchWithContentsOfFile(scratchFile("input", input));
  if (!show(batch)) return false;
  EXPECT_TRUE(TramoJobBatch::initWithXML(batch->asXML().value_or("")));
  batch->removeJobsAtIndexes(IndexSet::range(0, batch->jobCount()));
  return true;
}

bool readJob(const std::string& input) {
  const auto job = TramoJob::initWithContentsOfFile(scratchFile("input", input));
  if (!show(job)) return false;
  EXPECT_TRUE(job->copy());
  // Gives a job that was set up for one source another, a sound file, so that frames, markers and
  // targets from the input meet media that they were not made for.
  job->setSourceFileName(scratch("mix-R.wav"));
  return true;
}

bool readSetting(const std::string& input) {
  const auto setting = Setting::initWithContentsOfFile(scratchFile("input.korvidsetting", input));
  if (!show(setting)) return false;
  const auto again = Setting::initWithXML(setting->xmlData());
  // Compares the second writing with the first, not with the input, whose layout may differ
  // without harm. If the XML cannot be read back, the left side is nullopt and the test fails.
  EXPECT_EQ(again ? again->xmlData() : std::nullopt, setting->xmlData());
  // The name comes from the input, and a slash in it would lead out of the folder that the file is
  // meant for.
  EXPECT_TRUE(isSinglePathComponent(setting->fileName())) << setting->fileName();
  const auto job = jobWith({setting});
  job->validationErrors();
  job->targetAtIndex(0)->proxyURL();
  show(job->targetAtIndex(0)->encoderSettings()->copy());
  job->targetAtIndex(0)->setting()->summary();
  return true;
}

bool readTemplate(const std::string& input) {
  const auto place = DestinationTemplate::initWithXMLFileContents(scratchFile("input", input));
  if (!show(place)) return false;
  EXPECT_TRUE(isSinglePathComponent(place->fileName())) << place->fileName();
  // Two equal targets with one template, so that validation also meets outputs that want the same
  // path.
  const auto job = jobWith({soundSetting(), soundSetting()});
  for (const auto& target : job->targets()) target->setDestinationTemplate(place);
  batchOf({job})->validationErrors();
  return true;
}

bool readAction(const std::string& input) {
  // The text does not tell which kind of action it holds, so both are tried. One of the two is
  // usually null and is set below as such.
  const auto action = JobAction::jobActionWithXML(input);
  const auto batchAction = JobActionBatch::jobActionBatchWithXML(input);
  if (!show(action) && !show(batchAction)) return false;
  const auto batch = batchOf({jobWith({movieSetting()})});
  batch->jobAtIndex(0)->setJobAction(action);
  batch->setJobActionBatch(batchAction);
  batch->validationErrors();
  return true;
}

bool readPropertyList(const std::string& input) {
  // Text is decoded first; what cannot be decoded, as a binary list, goes to the parser byte for
  // byte.
  const auto value = parsePropertyList(decodeText(input).value_or(input));
  if (!value) return false;
  value->description();
  const auto written = serializePropertyList(*value);
  // A value that cannot be written is let pass, but what is written has to parse.
  EXPECT_TRUE(!written || parsePropertyList(*written));
  return true;
}

bool readArchive(const std::string& input) {
  // The classes cover every kind of root that seeds::archives makes.
  return show(Unarchiver::unarchive(
      Data(input.begin(), input.end()),
      {&TramoJobBatch::classInfo(), &TramoJob::classInfo(), &TramoJobTarget::classInfo(),
       &Setting::classInfo(), &SettingGroup::classInfo(), &DestinationTemplate::classInfo(),
       &JobAction::classInfo(), &JobActionBatch::classInfo()}));
}

// The first byte of an input chooses the kind of file that the rest is taken for.
bool readMedia(const std::string& input) {
  if (input.empty()) return false;
  // The cast keeps bytes from 128 up from becoming a negative index, and the remainder gives every
  // byte a kind: with N kinds, byte N means the same as byte 0. seeds::media writes the same
  // index, so a new order of the table changes what kept inputs mean.
  const std::string_view extension =
      seeds::kMediaExtensions[static_cast<uint8_t>(input[0]) % std::size(seeds::kMediaExtensions)];
  const std::string_view content = std::string_view(input).substr(1);
  const URL url = URL::fileURL(scratchFile("media." + std::string(extension), content));
  if (seeds::isStillExtension(extension)) {
    // A still is also the frame of an image sequence.
    unprobed(URL::fileURL(scratchFile("sequence/1." + std::string(extension), content)));
    // The frame was forgotten above and the sequence is here, since each is a URL of its own. Only
    // the single file below decides the answer.
    showSource(unprobed(ustrel::CSequentialImageMedia::create(
        scratch("sequence.plist"), URL::fileURL(scratch("sequence"), true),
        CTimeCode::k_rate_PAL)));
  }
  return showSource(unprobed(url));
}

// The file is read twice: directly as a group of sounds, and through its URL scheme as a job's
// source. Only the source decides the answer.
bool readSurroundMetafile(const std::string& input) {
  const std::string path = scratchFile("input.plist", input);
  const auto group = KRSurroundSoundInfo::initWithContentsOfFile(path);
  if (show(group)) group->validate();
  return showSource(unprobed(URL::withPath(KRKorvidMetafileScheme, path)));
}

bool readTrackMovie(const std::string& input) {
  return showSource(unprobed(URL::withPath(kMutableTrackQTMovieURL, scratchFile("input", input))));
}

bool readMarkers(const std::string& input) {
  const auto job = jobWith({});
  // The second name is tried only if the first is refused.
  const bool isRead = job->addMarkersFrom(scratchFile("input.txt", input)) ||
                      job->addMarkersFrom(scratchFile("input.xml", input));
  // Holds because the job is new and starts without markers: a refused file must leave none
  // behind, and one that is read must give at least one.
  EXPECT_EQ(job->markers().empty(), !isRead);
  return isRead && show(job);
}

// Into a job, so that the format's rules run too; and out again where the format has a writer.
bool readCaptions(std::string_view fileName, const std::string& input) {
  const auto set = imported(fileName, input);
  if (!set) return false;
  const auto job = jobWith({});
  job->setCaptionSets({set});
  settledErrors(*job);
  // A copy must not lose captions.
  EXPECT_EQ(job->copy()->captionSets().at(0)->captions().size(), set->captions().size());
  if (const auto writer =
          KRCaptionFileWriter::initWithURL(URL::fileURL(scratch("output")), set->format())) {
    writer->writeCaptions(set->captions(), "en", kNTSCFrame, true);
  }
  // Closed captions give rows of their own to the captions of the other formats.
  if (set->format() != tramo::CaptionSetFormat::ScenaristClosedCaption) {
    KRCaptionFileWriter::initWithURL(URL::fileURL(scratch("output.scc")),
                                     tramo::CaptionSetFormat::ScenaristClosedCaption)
        ->writeCaptions(set->captions(), "en", kNTSCFrame, false);
  }
  return true;
}

bool readSCC(const std::string& input) {
  return readCaptions("input.scc", input);
}

bool readTimedText(const std::string& input) {
  return readCaptions("input.itt", input);
}

bool readSubRip(const std::string& input) {
  return readCaptions("input.srt", input);
}

bool readPlaylist(const std::string& input) {
  // Written first, since the playlist names its tracks by identifiers that the asset map turns
  // into files.
  scratchFile("package/ASSETMAP.xml", seeds::assetMaps()[0]);
  wefton::IMFCPLReader reader(URL::fileURL(scratch("package")),
                              URL::fileURL(scratchFile("package/input.xml", input)));
  int64_t in = 1;
  int64_t out = 7;
  // If the reader says that it has adjusted the points, its own check must accept them.
  if (reader.recalculateInOutPoints(in, out)) {
    EXPECT_TRUE(reader.isInOutPointsAllowed(in, out));
  }
  const bool isValid = reader.isPackageValid();
  if (const auto reference = reader.writeReferenceFiles(scratchFolder("references"))) {
    showSource(unprobed(*reference));
  }
  // Keeps one input's reference files from being found by the next.
  removeItem(scratch("references"));
  return isValid;
}

bool readAssetMap(const std::string& input) {
  scratchFile("package/ASSETMAP.xml", input);
  const auto assets = wefton::assetsInFolder(scratch("package"));
  for (const auto& [identifier, path] : assets) {
    // Both sides are resolved, so a link on the way to the scratch folder makes no difference. The
    // slash keeps a neighbour such as package2 from passing for package.
    EXPECT_THAT(resolvedPath(path), testing::StartsWith(resolvedPath(scratch("package")) + "/"));
  }
  return !assets.empty();
}

bool readLookUpTable(const std::string& input) {
  return ustrel::isCubeTable(input) || ustrel::isIndexedTable(input);
}

bool readURL(const std::string& input) {
  const auto url = URL::parse(input);
  if (!url) return false;
  // Compares parsed forms, since the text may be normalised on the way.
  EXPECT_EQ(URL::parse(url->string()), url);
  url->description();
  url->port();
  // A copy, because the URL as it was read is still needed as a source below.
  URL changed = *url;
  changed.setQueryValue("key", input);
  // A zero byte stays escaped, since it would cut a path short.
  EXPECT_EQ(changed.queryValue("key"), replaceAll(input, {"", 1}, "%00"));
  ustrel::CURL::urlWithUnescapedString(input).getFileSystemPath();
  // The same text serves as a template's parent folder, where it need not be a URL at all.
  show(DestinationTemplate::initWithName("Out", input, "%B", true));
  showSource(*url);
  return true;
}

bool readTimeCode(const std::string& input) {
  // The archive form is tried first because it can state its own rate, as in
  // 01:00:00;02@30000/1001. Plain text cannot, and is read at the NTSC rate.
  auto time = CTimeCode::fromArchiveString(input);
  if (!time) time = CTimeCode::fromString(input, CTimeCode::k_rate_NTSC);
  if (!time) return false;
  EXPECT_EQ(CTimeCode::fromArchiveString(time->toArchiveString()), time);
  if (const auto shown = tramo::ProTimeCode_FromCTimeCode(*time)) {
    tramo::ProTimeCodeToString(shown);
    // Adds the time to itself, so that large values are also tried at twice their size.
    tramo::ProTimeCodeToCTimeCode(shown->atTime(time->getCMTime() + time->getCMTime()));
  }
  time->setFromTime(time->seconds());
  return true;
}

bool readDatagram(const std::string& input) {
  const auto datagram = dulvar::Datagram::parse(input);
  if (!datagram) return false;
  const auto again = dulvar::Datagram::parse(datagram->serialize().value_or(""));
  // Only the service is compared, not the kind of message.
  EXPECT_TRUE(again && again->service == datagram->service);
  dulvar::IAdvertisement(datagram->service).isValid();
  dulvar::CDOHostService::parseHostServiceInfo(datagram->service.hostServiceInfo.value_or(""));
  return true;
}

// Whatever a journal says, finishing it changes nothing outside its store, nor behind a link in
// it; a journal that is not finished leaves the store as it was.
bool readJournal(const std::string& input) {
  const std::string root = scratchFolder("store");
  const std::string outside = scratchFile("outside", "outside");
  // Lies behind the link made below: store/link/victim is this file.
  const std::string behindLink = scratchFile("elsewhere/victim", "victim");
  scratchFile("store/old", "old");
  // The file that the first of seeds::journals renames, under the name that both share.
  scratchFile("store/g/" + std::string(seeds::kStagedName), "staged");
  writeSymbolicLink(root + "/link", "../elsewhere");
  scratchFile("store/.tramo-journal", input);
  // Lists each entry as path=content, so that a changed content shows as well as a missing or new
  // name. The journal is among them.
  const auto contents = [&] {
    Strings found;
    for (const std::string& folder : {root, root + "/g", scratch("elsewhere")}) {
      for (const std::string& name : directoryContents(folder).value_or(Strings())) {
        found.push_back(folder + "/" + name + "=" + readFile(folder + "/" + name).value_or(""));
      }
    }
    return found;
  };
  const Strings before = contents();
  const bool isFinished = StoreCommit::recover(root);
  // Taken before the store is removed below, for the answer to look for a journal left over.
  const Strings left = directoryContents(root).value_or(Strings());
  EXPECT_EQ(readFile(outside), "outside");
  EXPECT_EQ(readFile(behindLink), "victim");
  EXPECT_EQ(directoryContents(scratch("elsewhere")), Strings{"victim"});
  EXPECT_TRUE(isDirectory(root));
  if (!isFinished) {
    EXPECT_EQ(contents(), before);
  }
  // Every input has to start from the same store, without what the last journal renamed or left.
  removeItem(root);
  removeItem(scratch("elsewhere"));
  return isFinished && std::ranges::none_of(left, [](const std::string& name) {
           return name.starts_with(".tramo-journal");
         });
}

// The name is what TRAMO_READER is compared with. Each row pairs a reader with inputs made for it,
// so a new reader needs both.
constexpr Reader kReaders[] = {
    {"batch", readBatch, seeds::batches},
    {"job", readJob, seeds::jobs},
    {"setting", readSetting, seeds::settings},
    {"template", readTemplate, seeds::templates},
    {"action", readAction, seeds::actions},
    {"plist", readPropertyList, seeds::propertyLists},
    {"archive", readArchive, seeds::archives},
    {"media", readMedia, seeds::media},
    {"surround", readSurroundMetafile, seeds::surroundMetafiles},
    {"tracks", readTrackMovie, seeds::trackMovies},
    {"markers", readMarkers, seeds::markerFiles},
    {"scc", readSCC, seeds::closedCaptions},
    {"itt", readTimedText, seeds::timedTexts},
    {"srt", readSubRip, seeds::subRips},
    {"playlist", readPlaylist, seeds::playlists},
    {"assetmap", readAssetMap, seeds::assetMaps},
    {"lut", readLookUpTable, seeds::lookUpTables},
    {"url", readURL, seeds::urls},
    {"timecode", readTimeCode, seeds::timeCodes},
    {"datagram", readDatagram, seeds::datagrams},
    {"journal", readJournal, seeds::journals},
};

}  // namespace

// The table has static storage, so a caller may keep a pointer to a row, as the fuzzer's main
// does.
std::span<const Reader> readers() {
  return kReaders;
}

// The names are fixed by their users: jobWith opens clip.mov, readJob moves to mix-R.wav, the
// asset map in the seeds lists the two files in package, and a seed URL names the folder stills.
void makeInputMedia() {
  makeClip("clip.mov", {.video = "-c:v prores_ks -profile:v 0 -timecode 01:00:00:00"});
  makeSound("mix-L.wav", 1, 1);
  makeSound("mix-R.wav", 1, 1);
  // These hold a word in place of real media; they need only exist for the asset map to lead to
  // them.
  for (const char* name : {"package/v.mxf", "package/a.mxf"}) scratchFile(name, "essence");
  const std::string still =
      *readFile(makeMedia("still.png", "-f lavfi -i color=s=16x16 -frames 1"));
  for (const char* name : {"stills/1.png", "stills/2.png"}) scratchFile(name, still);
}

// Turns /SCRATCH/clip.mov into the path of clip.mov in this run's scratch folder before the reader
// sees it.
bool feed(const Reader& reader, std::string_view input) {
  const CapturedLog log;
  const bool isTaken = reader.read(replaceAll(input, kInputFolder, scratch()));
  // Delivers what the reader left waiting, so that it cannot run during the next input. The log is
  // still captured here, since it lasts until the function returns.
  RunLoop::main().runPending();
  return isTaken;
}

// The reverse of feed: seeds name files by the folder of this run, and get the placeholder in its
// stead so that they stay usable in another.
Strings seedsOf(const Reader& reader) {
  Strings seeds = reader.seeds();
  for (std::string& seed : seeds) seed = replaceAll(seed, scratch(), kInputFolder);
  return seeds;
}

}  // namespace tramoui::test
