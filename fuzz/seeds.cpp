#include "seeds.h"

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

std::shared_ptr<Setting> settingWithFilters() {
  const auto setting = movieSetting();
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
  job->setMarkers({{5, marker}});
  job->setJobAction(JobAction::VODJobAction());
  return job;
}

TramoJob::Ref jobWithEditedTracks() {
  const auto job = jobFor(scratch("clip.mov"), {});
  job->setAdditionalDescriptiveAudioFile(URL::fileURL(scratch("mix-L.wav")));
  return job;
}

TramoJobBatch::Ref chainedBatch() {
  const auto first = jobFor(scratch("clip.mov"));
  const auto batch = batchOf({first, TramoJob::initWithTarget(first->targetAtIndex(0))});
  batch->jobAtIndex(1)->createTargetForSetting(soundSetting());
  batch->setJobActionBatch(JobActionBatch::OpenJobActionBatch());
  return batch;
}

std::string surroundMetafile() {
  const std::string path = scratch("seed.plist");
  KRSurroundSoundInfo::initWithFilenames({scratch("mix-L.wav"), scratch("mix-R.wav")})
      ->writeToFile(path);
  return path;
}

}  // namespace

Strings batches() {
  const auto reported = batchOf({jobFor(scratch("mix-L.wav"), {soundSetting()})});
  reported->setBatchInfo(Dictionary{{*reported->jobAtIndex(0)->uniqueID(), Dictionary()}});
  reported->writeToFile(scratch("seed"));
  const auto folders = TramoJobWatchFolderList::init();
  folders->addJob(jobFor(scratchFolder("watched") + "/"));
  return {*readFile(scratch("seed")), *chainedBatch()->asXML(), *folders->asXML()};
}

Strings jobs() {
  return {*annotatedJob()->asXML(), *jobFor(scratch("mix-L.wav"), {soundSetting()})->asXML()};
}

Strings settings() {
  auto all = SettingGroup::initWithContentsOfDirectory(resourcePath("Settings"))->allSettings();
  all.push_back(settingWithFilters());
  for (const auto& format : KREncoderSettings::encoderSettingsList()) {
    all.emplace_back(Setting::init())->setEncoderSettings(format);
  }
  Strings files;
  for (const auto& setting : all) files.push_back(*setting->xmlData());
  return files;
}

Strings templates() {
  Strings files;
  for (const char* parent : {".", "&", "cluster", "file:///tmp/a%20b/", "~/Movies"}) {
    files.push_back(
        *DestinationTemplate::initWithName("Out", parent, "%B-%b%S.%E %t%T%D%%", true)->xmlData());
  }
  return files;
}

Strings actions() {
  return {*JobAction::VODJobAction()->xmlData(), *JobAction::eMailJobAction()->xmlData(),
          *JobAction::OpenJobAction()->xmlData(), *JobAction::ChainlyJobAction()->xmlData()};
}

Strings propertyLists() {
  const Array scalars{true, -7, UINT64_MAX, 0.25, "<é>", Data{1, 2, 3, 4}, Date{1e9}};
  return {*serializePropertyList(Dictionary{{"list", scalars}, {"empty", Dictionary()}})};
}

Strings archives() {
  const auto group = SettingGroup::initWithName("Outer");
  group->addChildren({soundSetting(), SettingGroup::initWithName("Inner")});
  group->setJobAction(JobAction::eMailJobAction());
  const auto job = jobFor(scratch("clip.mov"), {soundSetting()});
  Strings archives;
  for (const ObjectRef& root : std::initializer_list<ObjectRef>{
           group, job, job->targetAtIndex(0), job->targetAtIndex(0)->destinationTemplate(),
           batchOf({}), JobActionBatch::OpenJobActionBatch()}) {
    archives.emplace_back(asBytes(*Archiver::archive(root)));
  }
  return archives;
}

Strings surroundMetafiles() {
  return {*readFile(surroundMetafile())};
}

Strings trackMovies() {
  return {*readFile(*jobWithEditedTracks()->sourcePath())};
}

Strings markerFiles() {
  return {"# Reel 1\n01:00:00:00 Opening\n01:00:00;12,The chase\n", "0:00.4\tOne\n0:00:00.80 Two",
          "<chapters><chapter><start_time>00:00:00:05</start_time><title>A</title></chapter>"
          "</chapters>",
          R"(<markers><marker time="0:00.2" name="B" kind="CutMarker"/></markers>)"};
}

Strings lookUpTables() {
  return {"TITLE \"One\"\nDOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 1 1\nLUT_1D_SIZE 2\n0 0 0\n1.0 1e0 1\n",
          "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n",
          "#HEADER\nchannel 3d\nin 8\nout 1024\nformat lut\nvalues red green blue\n0 0 0 0\n"
          "1 0 0 9\n2 0 9 0\n3 0 9 9\n4 9 0 0\n5 9 0 9\n6 9 9 0\n7 9 9 9\n"};
}

Strings urls() {
  const auto job = jobFor(scratch("clip.mov"));
  job->setStartTime(job->startTime().atFrame(250));
  job->setSourceColorSpace(job->supportedColorSpaces().back());
  return {*job->sourceURL(), *job->targetAtIndex(0)->proxyURL(),
          URL::withPath(KRKorvidMetafileScheme, surroundMetafile()).string(),
          "krseq://" + scratch("stills?frameRate=25"),
          "ftp://me:secret@[::1]:21/a%20b/../c.mov?x=1&y#z"};
}

Strings timeCodes() {
  return {"01:00:00:00", "-00:09:59;29", "01:00:00;02@30000/1001", "00:00:01:100@48000/1"};
}

Strings datagrams() {
  using Message = dulvar::Datagram::Message;
  const dulvar::ServiceDescription service{"type", "kind", "id",    "tcp://127.0.0.1:50000",
                                           "host", "id",   "model", "6.1;303;type;1"};
  return {*dulvar::Datagram{Message::Announcement, service}.serialize(),
          *dulvar::Datagram{Message::Query, {"type", "kind"}}.serialize()};
}

}  // namespace tramoui::test::seeds
