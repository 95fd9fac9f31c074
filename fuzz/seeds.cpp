/*
 * Makes the inputs that fuzzing starts from, a function for each reader, each returning whole
 * files or texts as strings. Where the library can write a format, objects are built and
 * serialised; media are encoded by makeMedia; captions, markers, playlists, tables and journals
 * are written out by hand. The helpers at the top fill in parts that a plain setting, job or batch
 * leaves out, since a fuzzer finds a field sooner if a seed already has it. Much of this refers to
 * files that makeInputMedia has made, such as clip.mov and mix-L.wav, so it must run first.
 */
#include "seeds.h"

#include <algorithm>

#include <tramoui/delivery/imf_production.h>
#include <tramoui/encoder_settings/surround_sound_info.h>
#include <tramoui/engine/dulvar/network/advertisement.h>
#include <tramoui/job_actions/simple_actions.h>
#include <tramoui/jobs/marker.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/property_list.h>
#include <tramoui/settings/filter.h>
#include <tramoui/settings/setting_group.h>

#include "support/batches.h"

namespace tramoui::test::seeds {
namespace {

// Fills the parts that the other settings may leave empty: filters, custom data and a default
// destination.
std::shared_ptr<Setting> settingWithFilters() {
  const auto setting = movieSetting();
  // Takes the list by value and replaces each filter with a copy, so the setting gets filters of
  // its own and not the objects that KRFilter hands out.
  const auto copies = [](KRFilter::List filters) {
    for (auto& filter : filters) filter = filter->copy();
    return filters;
  };
  setting->setImageFilters(copies(KRFilter::imageFilters()));
  setting->setAudioFilters(copies(KRFilter::audioFilters()));
  setting->setCustomData(Dictionary{{"share", 0.5}});
  setting->setDefaultDestination(DestinationTemplate::initWithName("Here", ".", "%B", true));
  return setting;
}

// Sets a job's optional fields so that its XML has an element to change for each. The frames agree
// with one another: poster 3, marker 5 and the marker's image 6 all lie between in 2 and out 20.
TramoJob::Ref annotatedJob() {
  const auto job = jobFor(scratch("clip.mov"));
  job->setInFrameOutFrame(2, 20);
  job->setPosterFrame(3);
  job->setLanguageIdentifier("en");
  job->setTerritoryCountryCodes({"FR"});
  job->resetHDR10Metadata();
  job->resetVideo360Metadata();
  const auto marker = KRMarker::initWithKind(ChapterMarkerKind, 5, "Five", job);
  marker->setImageFrame(6);
  // The key is the marker's own frame, 5.
  job->setMarkers({{5, marker}});
  job->setJobAction(JobAction::VODJobAction());
  return job;
}

// It has no targets, for trackMovies wants only the file that sourcePath names once the sound has
// been added.
TramoJob::Ref jobWithEditedTracks() {
  const auto job = jobFor(scratch("clip.mov"), {});
  job->setAdditionalDescriptiveAudioFile(URL::fileURL(scratch("mix-L.wav")));
  return job;
}

// The second job takes the first one's target as its source, so the two have to be in one batch.
// It stands at index 1, and gets a target of its own there.
TramoJobBatch::Ref chainedBatch() {
  const auto first = jobFor(scratch("clip.mov"));
  const auto batch = batchOf({first, TramoJob::initWithTarget(first->targetAtIndex(0))});
  batch->jobAtIndex(1)->createTargetForSetting(soundSetting());
  batch->setJobActionBatch(JobActionBatch::OpenJobActionBatch());
  return batch;
}

// Answers the path and not the content, because urls needs the file itself to stay in place while
// surroundMetafiles only reads it.
std::string surroundMetafile() {
  const std::string path = scratch("seed.plist");
  KRSurroundSoundInfo::initWithFilenames({scratch("mix-L.wav"), scratch("mix-R.wav")})
      ->writeToFile(path);
  return path;
}

}  // namespace

Strings batches() {
  const auto reported = batchOf({jobFor(scratch("mix-L.wav"), {soundSetting()})});
  // The report is filed under the job's identifier, so that it belongs to a job which the batch
  // holds.
  reported->setBatchInfo(Dictionary{{*reported->jobAtIndex(0)->uniqueID(), Dictionary()}});
  reported->writeToFile(scratch("seed"));
  // A list of watch folders and a production go to the same reader as plain batches do.
  const auto folders = TramoJobWatchFolderList::init();
  // The source is a folder here, written with a slash at its end.
  folders->addJob(jobFor(scratchFolder("watched") + "/"));
  const auto production = KRIMFProduction::init();
  production->addJob(KRIMFProduction::newPrimaryVideo());
  production->jobAtIndex(0)->setSourceFileName(scratch("clip.mov"));
  return {*readFile(scratch("seed")), *chainedBatch()->asXML(), *folders->asXML(),
          *production->asXML()};
}

Strings jobs() {
  return {*annotatedJob()->asXML(), *jobFor(scratch("mix-L.wav"), {soundSetting()})->asXML()};
}

// Joins three groups: the settings in the library's resources, the one with filters, and a bare
// one for each encoder format, so that formats without a preset are covered too.
Strings settings() {
  auto all = SettingGroup::initWithContentsOfDirectory(resourcePath("Settings"))->allSettings();
  all.push_back(settingWithFilters());
  for (const auto& format : KREncoderSettings::encoderSettingsList()) {
    // emplace_back answers the element just added, so the format goes to the new setting.
    all.emplace_back(Setting::init())->setEncoderSettings(format);
  }
  Strings files;
  for (const auto& setting : all) files.push_back(*setting->xmlData());
  return files;
}

Strings templates() {
  Strings files;
  // The parents differ in form: a relative folder, a character that XML must escape, a bare word,
  // a file URL with an escaped space, and a path from the home folder.
  for (const char* parent : {".", "&", "cluster", "file:///tmp/a%20b/", "~/Movies"}) {
    files.push_back(
        *DestinationTemplate::initWithName("Out", parent, "%B-%b%S.%E %t%T%D%%", true)->xmlData());
  }
  return files;
}

Strings actions() {
  // readAction tries its input as both kinds, so both are among its seeds.
  Strings files{*JobActionBatch::OpenJobActionBatch()->xmlData()};
  for (const auto& action : jobActionsOfEveryKind()) files.push_back(*action->xmlData());
  return files;
}

Strings propertyLists() {
  // One value of each scalar type, with awkward ones among them: UINT64_MAX does not fit a signed
  // 64-bit integer, and the text has characters that XML must escape and one outside ASCII.
  const Array scalars{true, -7, UINT64_MAX, 0.25, "<é>", Data{1, 2, 3, 4}, Date{1e9}};
  return {*serializePropertyList(Dictionary{{"list", scalars}, {"empty", Dictionary()}})};
}

Strings archives() {
  const auto group = SettingGroup::initWithName("Outer");
  // A group within a group, so that the archive nests.
  group->addChildren({soundSetting(), SettingGroup::initWithName("Inner")});
  group->setJobAction(JobAction::eMailJobAction());
  const auto job = jobFor(scratch("clip.mov"), {soundSetting()});
  Strings archives;
  // The type is spelled out because the roots are pointers to different classes, from which no
  // common list type could be deduced.
  for (const ObjectRef& root : std::initializer_list<ObjectRef>{
           group, job, job->targetAtIndex(0), job->targetAtIndex(0)->destinationTemplate(),
           batchOf({}), JobActionBatch::OpenJobActionBatch()}) {
    archives.emplace_back(asBytes(*Archiver::archive(root)));
  }
  return archives;
}

// Tells readMedia which kinds to try as a frame of an image sequence too. The comparison is exact,
// so extensions are in lower case and without the dot.
bool isStillExtension(std::string_view extension) {
  constexpr std::string_view kStills[] = {"png", "jpg", "tif", "dpx", "bmp",  "exr",
                                          "tga", "jp2", "j2k", "sgi", "webp", "jls"};
  return std::ranges::count(kStills, extension) > 0;
}

// As small as they come, since the fuzzer takes inputs of 32 KB at most.
Strings media() {
  // 0.08 s at 25 frames a second is 2 frames, and 0.04 s of sound at 48000 Hz is 1920 samples.
  // Both texts end in a space so that options can follow directly.
  const std::string picture = "-f lavfi -i testsrc2=s=64x36:r=25:d=0.08 ";
  const std::string sound = "-f lavfi -i sine=r=48000:d=0.04 ";
  const std::string both = picture + sound;
  // Needs an entry for every one of kMediaExtensions, since at() below throws for one that is
  // missing. The entry for flv names its own sources because its sound codec wants 44100 Hz.
  const std::map<std::string_view, std::string> arguments{
      {"mov", both + "-c:v prores_ks -profile:v 0 -c:a pcm_s16le -timecode 01:00:00:00"},
      {"mp4", both + "-c:v libx264 -c:a aac -metadata:s:a language=fra"},
      {"mxf", both + "-c:v mpeg2video -c:a pcm_s16le"},
      {"mkv", both + "-c:v libx264 -c:a flac"},
      {"avi", both + "-c:v mpeg4 -c:a pcm_s16le"},
      {"ts", both + "-c:v mpeg2video -c:a mp2"},
      {"mpg", both + "-c:v mpeg2video -c:a mp2"},
      {"wav", sound + "-ac 2 -c:a pcm_s24le"},
      {"aiff", sound},
      {"caf", sound + "-c:a pcm_s16le"},
      {"h264", picture + "-c:v libx264"},
      {"hevc", picture + "-c:v libx265 -x265-params log-level=none"},
      {"m2v", picture + "-c:v mpeg2video"},
      {"mp3", sound + "-c:a libmp3lame"},
      {"ac3", "-f lavfi -i sine=r=48000:d=0.2 -ac 6 -c:a ac3"},
      {"aac", sound + "-c:a aac"},
      {"flac", sound},
      {"png", picture + "-frames:v 1"},
      {"jpg", picture + "-frames:v 1"},
      {"tif", picture + "-frames:v 1"},
      {"dpx", picture + "-frames:v 1"},
      {"y4m", picture + "-pix_fmt yuv420p"},
      {"bmp", picture + "-frames:v 1"},
      {"exr", picture + "-frames:v 1 -pix_fmt gbrapf32le -format half -compression zip16"},
      {"tga", picture + "-frames:v 1 -pix_fmt bgra"},
      {"jp2", picture + "-frames:v 1 -c:v libopenjpeg"},
      {"j2k", picture + "-frames:v 1 -c:v libopenjpeg -format j2k -pix_fmt gray16"},
      {"sgi", picture + "-frames:v 1 -pix_fmt rgb48be"},
      {"webp", picture + "-frames:v 1 -c:v libwebp -lossless 1"},
      {"w64", sound},
      {"flv",
       "-f lavfi -i testsrc2=s=64x36:r=25:d=0.08 -f lavfi -i sine=r=44100:d=0.04 "
       "-c:v flv -c:a adpcm_swf"},
      {"jls", picture + "-frames:v 1 -c:v jpegls"},
      {"nut", both + "-c:v ffv1 -c:a pcm_s16le"},
  };
  Strings files;
  // Goes by the table and not by the map, whose order is alphabetical: a kind's place in the table
  // is what readMedia looks up.
  for (size_t kind = 0; kind < std::size(kMediaExtensions); ++kind) {
    const std::string name = "seed." + std::string(kMediaExtensions[kind]);
    // A char plus a string joins them, so the kind becomes the first byte and the file follows
    // unchanged.
    files.push_back(static_cast<char>(kind) +
                    *readFile(makeMedia(name, arguments.at(kMediaExtensions[kind]))));
  }
  // HEVC in a movie too, whose parameter sets are read as H.264's are.
  const auto movie = std::ranges::find(kMediaExtensions, "mp4") - std::begin(kMediaExtensions);
  // The byte is the place of mp4, so readMedia writes this content to media.mp4 whatever the name
  // it was made under.
  files.push_back(static_cast<char>(movie) +
                  *readFile(makeMedia("seed-hevc.mp4", both + "-c:v libx265 -x265-params "
                                                              "log-level=none -c:a aac")));
  return files;
}

Strings surroundMetafiles() {
  return {*readFile(surroundMetafile())};
}

// Takes the source that the job has after the edit, and not clip.mov as it was.
Strings trackMovies() {
  return {*readFile(*jobWithEditedTracks()->sourcePath())};
}

// Two plain texts and two XML files. The texts vary the time, in frames or in fractions of a
// second, and what parts it from the name: a space, a comma or a tab.
Strings markerFiles() {
  return {"# Reel 1\n01:00:00:00 Opening\n01:00:00:12,The chase\n", "0:00.4\tOne\n0:00:00.80 Two",
          "<chapters><chapter><start_time>00:00:00:05</start_time><title>A</title></chapter>"
          "</chapters>",
          R"(<markers><marker time="0:00.2" name="B" kind="CutMarker"/></markers>)"};
}

// The two differ in layout: the first has times with a semicolon, tabs and bare line feeds; the
// second has colons, spaces and carriage returns.
Strings closedCaptions() {
  return {
      "Scenarist_SCC V1.0\n\n00:00:00;10\t94ae 9420 9470 97a1 c8e5 91ae ecec 9137 942f\n\n"
      "00:00:02;00\t942c\n",
      "Scenarist_SCC V1.0\r\n00:00:00:05 9425 94ad 9470 c1c2 94a1 9220 94ad 9429 1340 c180\r\n"};
}

// Uses each way to give a time: 10t at 100 ticks a second is 0.1 s, and 20f at 30 times 1000/1001
// frames a second is about 0.667 s. The begin of the div shifts the paragraphs in it.
Strings timedTexts() {
  return {R"(<tt xmlns="http://www.w3.org/ns/ttml" xmlns:p="http://www.w3.org/ns/ttml#parameter"
  xmlns:s="http://www.w3.org/ns/ttml#styling" xml:lang="ja" p:timeBase="smpte" p:frameRate="30"
  p:frameRateMultiplier="1000 1001" p:dropMode="dropNTSC" p:tickRate="100">
<head><styling><style xml:id="a" s:color="#ff0000" s:fontStyle="italic"/></styling>
  <layout><region xml:id="top" s:origin="0% 0%" s:extent="100% 15%"/></layout></head>
<body><div begin="10t"><p begin="00:00:00:05" dur="0.5s" region="top" style="a">One<br/>
  <span s:fontWeight="bold">two</span></p>
<p begin="20f" end="900ms"><span s:ruby="container"><span s:ruby="base">東</span><span
  s:ruby="text">ひがし</span></span></p></div></body></tt>)"};
}

// The second caption departs from the usual form in its line ends, in times without hours and with
// a point, and in the position after them.
Strings subRips() {
  return {
      "1\n00:00:00,100 --> 00:00:00,900\n{\\an8}<b>One</b>\n<font color=\"red\">two</font>\n\n"
      "2\r\n00:00.5 --> 00:01.0 X1:4\r\nÉté\r\n"};
}

// The tracks are equally long: the picture plays 5 frames from frame 15 twice, which makes 10, and
// 10 frames at 30000/1001 last as long as 16016 samples at 48000 Hz. The stored height of 540 is
// that of one field, for a picture of 1080 lines. The identifiers v and a are those of assetMaps,
// and dv and da lead to the descriptors above.
Strings playlists() {
  return {R"(<CompositionPlaylist xmlns="http://www.smpte-ra.org/schemas/2067-3/2016">
<Id>urn:uuid:c</Id><EditRate>30000 1001</EditRate>
<CompositionTimecode><TimecodeDropFrame>1</TimecodeDropFrame><TimecodeRate>30</TimecodeRate>
  <TimecodeStartAddress>01:00:00;00</TimecodeStartAddress></CompositionTimecode>
<EssenceDescriptorList>
  <EssenceDescriptor><Id>urn:uuid:dv</Id><CDCIDescriptor><StoredWidth>1920</StoredWidth>
    <StoredHeight>540</StoredHeight><FrameLayout>SeparateFields</FrameLayout>
    <ImageAspectRatio>16/9</ImageAspectRatio><ComponentDepth>10</ComponentDepth>
    <ComponentMaxRef>1023</ComponentMaxRef>
    <ColorPrimaries>urn:smpte:ul:060e2b34.04010106.04010101.03030000</ColorPrimaries>
  </CDCIDescriptor></EssenceDescriptor>
  <EssenceDescriptor><Id>urn:uuid:da</Id><WAVEPCMDescriptor><ChannelCount>2</ChannelCount>
    <AudioSampleRate>48000/1</AudioSampleRate><QuantizationBits>24</QuantizationBits>
    <MCATagSymbol>sgST</MCATagSymbol></WAVEPCMDescriptor></EssenceDescriptor>
</EssenceDescriptorList>
<SegmentList><Segment><SequenceList>
  <MainImageSequence><TrackId>urn:uuid:1</TrackId><ResourceList><Resource>
    <IntrinsicDuration>25</IntrinsicDuration><EntryPoint>15</EntryPoint>
    <SourceDuration>5</SourceDuration><RepeatCount>2</RepeatCount>
    <SourceEncoding>urn:uuid:dv</SourceEncoding><TrackFileId>urn:uuid:v</TrackFileId>
  </Resource></ResourceList></MainImageSequence>
  <MainAudioSequence><TrackId>urn:uuid:2</TrackId><ResourceList><Resource>
    <EditRate>48000 1</EditRate><IntrinsicDuration>16016</IntrinsicDuration>
    <SourceEncoding>urn:uuid:da</SourceEncoding><TrackFileId>urn:uuid:a</TrackFileId>
  </Resource></ResourceList></MainAudioSequence>
</SequenceList></Segment></SegmentList></CompositionPlaylist>)"};
}

// readPlaylist uses the first of these as well. The second path hides its dot as %2E, and the
// third leads out of the package to a file that does exist, so that only the rule on folders can
// keep it out.
Strings assetMaps() {
  return {R"(<AssetMap><AssetList>
<Asset><Id>urn:uuid:v</Id><ChunkList><Chunk><Path>v.mxf</Path></Chunk></ChunkList></Asset>
<Asset><Id>urn:uuid:a</Id><ChunkList><Chunk><Path>./a%2Emxf</Path></Chunk></ChunkList></Asset>
<Asset><Id>urn:uuid:x</Id><ChunkList><Chunk><Path>../clip.mov</Path></Chunk></ChunkList></Asset>
</AssetList></AssetMap>)"};
}

// A size of 2 takes 2 rows in one dimension and 2 x 2 x 2 = 8 in three. The last table numbers its
// rows from 0 to 7 and runs through blue first, where the cube runs through red first.
Strings lookUpTables() {
  return {"TITLE \"One\"\nDOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 1 1\nLUT_1D_SIZE 2\n0 0 0\n1.0 1e0 1\n",
          "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n",
          "#HEADER\nchannel 3d\nin 8\nout 1024\nformat lut\nvalues red green blue\n0 0 0 0\n"
          "1 0 0 9\n2 0 9 0\n3 0 9 9\n4 9 0 0\n5 9 0 9\n6 9 9 0\n7 9 9 9\n"};
}

Strings urls() {
  const auto job = jobFor(scratch("clip.mov"));
  // Changed before sourceURL is asked below, so that the job is not in its initial state then.
  job->setStartTime(job->startTime().atFrame(250));
  job->setSourceColorSpace(job->supportedColorSpaces().back());
  // The job's source and its proxy, a surround metafile, the sequence of stills from
  // makeInputMedia, and last a URL with every part: user, numeric host, port, escapes, a step up,
  // a query key without a value and a fragment.
  return {*job->sourceURL(), *job->targetAtIndex(0)->proxyURL(),
          URL::withPath(KRKorvidMetafileScheme, surroundMetafile()).string(),
          "krseq://" + scratch("stills?frameRate=25"),
          "ftp://me:secret@[::1]:21/a%20b/../c.mov?x=1&y#z"};
}

// Without a rate, negative with dropped frames, with a rate, and at a rate of sound, where one
// second and 100 make 48100 units. The second is the last frame before ten minutes.
Strings timeCodes() {
  return {"01:00:00:00", "-00:09:59;29", "01:00:00;02@30000/1001", "00:00:01:100@48000/1"};
}

Strings datagrams() {
  using Message = dulvar::Datagram::Message;
  const dulvar::ServiceDescription service{"type", "kind", "id",    "tcp://127.0.0.1:50000",
                                           "host", "id",   "model", "6.1;303;type;1"};
  // The announcement fills in the whole description and the query only its first two fields, so
  // the rest stay at their defaults.
  return {*dulvar::Datagram{Message::Announcement, service}.serialize(),
          *dulvar::Datagram{Message::Query, {"type", "kind"}}.serialize()};
}

// Written for the store that readJournal sets up. The first renames the staged file to an escaped
// name and then asks to remove g, which still holds it. The second removes a file that is not
// there. The third aims at the link, behind which a file must survive.
Strings journals() {
  const std::string staged = std::string("g/") + kStagedName;
  return {"tramo-journal 1\nrename " + staged + " g/%C3%89t%C3%A9\nremove old\nrmdir g\nend\n",
          "tramo-journal 1\nremove old\nremove g/none\nend\n",
          "tramo-journal 1\nremove old\nrmdir link\nremove link\nend\n"};
}

}  // namespace tramoui::test::seeds
