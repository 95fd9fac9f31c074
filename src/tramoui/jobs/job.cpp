#include <tramoui/engine/dulvar/disc_recording.h>
#include <tramoui/engine/dulvar/job_action.h>
#include <tramoui/engine/dulvar/service_control.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/job_target.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_batch.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/notification_center.h>
#include <tramoui/platform/path.h>

namespace tramoui {

using namespace platform;

namespace {

using Job = tramo::CJob;

TramoJob::Ref blankJob() {
  return TramoJob::initWithJobRef(Job::New(TramoJob::defaultName()));
}

TramoJob::EngineRef engineJobFromXML(const Caller& caller, std::string_view xml, Error* error) {
  try {
    return ustrel::newFromXMLString<Job>(xml);
  } catch (const ustrel::CException& exception) {
    caller.logFailure(exception);
    fail(error, malformedData(localizedFormat("JobNotReadableErrorMsg", exception.getMessage())));
    return nullptr;
  }
}

}  // namespace

const Class& TramoJob::classInfo() {
  static const Class info = [] {
    auto table = describe<Self, ValidatedObject>("TramoJob");
    describeFields(table);
    describeTargets(table);
    describeSource(table);
    describeSourceProperties(table);
    describeSourceInfo(table);
    describeTiming(table);
    describeTracks(table);
    describeCaptions(table);
    describeMarkers(table);
    describeVideo360(table);
    describeHDR(table);
    describeCameraLog(table);
    describeContainer(table);
    describeSubmission(table);
    describeChaining(table);
    describeValidation(table);
    return table;
  }();
  return info;
}

std::string TramoJob::defaultName() {
  return localizedString("Untitled");
}

std::string TramoJob::tramoTranscoderServiceKind() {
  return tramo::ITramoTranscoder::kServiceKind;
}

std::string TramoJob::tramoTranscoderServiceKindWithFamily() {
  return dulvar::CServiceControlUtils::constructServiceKind(tramoTranscoderServiceKind());
}

const std::string& TramoJob::korvidCacheDirectoryPath() {
  static const std::string path =
      appendingPathComponent(cachesDirectory(), "Korvid/MutableAudioTrackMedia");
  return path;
}

TramoJob::TramoJob() = default;

TramoJob::Ref TramoJob::init() {
  Ref job = blankJob();
  job->setSourceURL(std::nullopt);
  return job;
}

TramoJob::Ref TramoJob::initWithURL(const std::string& url, Error* error) {
  Ref job = blankJob();
  if (!job->validateSourceURL(url, error)) return nullptr;
  job->setSourceURL(url);
  return job;
}

TramoJob::Ref TramoJob::initWithFileName(const std::string& path, Error* error) {
  // Its path, its checks and its probe each ask about the file.
  const FileStatusScope statuses;
  Ref job = blankJob();
  const auto url = EscapedForXMLAbsolutePathForURL(path);
  if (!job->validateSourceURL(url, error)) return nullptr;
  job->setSourceURL(url);
  return job;
}

TramoJob::Ref TramoJob::initWithTarget(const TargetRef& target) {
  Ref job = blankJob();
  job->setSource(target);
  return job;
}

TramoJob::Ref TramoJob::initWithXML(std::string_view xml) {
  return initWithJobRef(engineJobFromXML(classInfo(), xml, nullptr));
}

TramoJob::Ref TramoJob::initWithContentsOfFile(const std::string& path, Error* error) {
  const auto xml = readASCIIFile(path, error);
  return xml ? initWithJobRef(engineJobFromXML(classInfo(), *xml, error)) : nullptr;
}

TramoJob::Ref TramoJob::initWithContentsOfURL(const URL& url, Error* error) {
  if (url.isFileURL()) return initWithContentsOfFile(url.path(), error);
  fail(error, malformedData(localizedFormat("JobURLIsNoFileErrorMsg", url.description())));
  return nullptr;
}

TramoJob::Ref TramoJob::initWithJobRef(const EngineRef& engine) {
  Ref job = construct<TramoJob>();
  return job->initialize(engine) ? job : nullptr;
}

bool TramoJob::initialize(const EngineRef& engine) {
  setEngineRef(engine);
  Job::Targets engineTargets;
  const bool isUsable = write([&](Job& job) {
    engineTargets = job.takeTargets();
    // Two wrappers must not edit one engine target.
    if (std::exchange(job.isWrapped, true)) {
      for (auto& target : engineTargets) target = ustrel::copyOf(*target);
    }
    for (const auto& target : engineTargets) target->serviceKind = tramoTranscoderServiceKind();
    job.kind = tramoTranscoderServiceKind();
  });
  if (!isUsable) return false;

  didLoadSource();

  for (const auto& engineTarget : engineTargets) {
    const TargetRef target = TramoJobTarget::initWithTargetRef(engineTarget);
    if (!target || !_insertTarget(target, countTargets())) return false;
    target->updateSetting();
    target->updateDestinationURL();
  }
  write([](Job& job) {
    if (job.jobAction) job.jobAction->prepare();
  });

  startObservingTargets(targets());
  deviceListObservation_ = NotificationCenter::defaultCenter().addObserver(
      dulvar::DRDeviceManagerDidChangeDeviceList,
      dulvar::DiscRecordingDeviceManager::sharedRecordingDeviceManager(),
      [this](const Notification&) { didChangeDeviceList(); });
  return true;
}

TramoJob::~TramoJob() {
  deviceListObservation_.reset();
  stopObservingSourceTarget();
  releaseCaptionSets({});
  const Targets owned = targets();
  targets_.clear();
  for (const TargetRef& target : owned) {
    if (!target->container()) target->setContainer(nullptr);
  }
}

TramoJob::Ref TramoJob::copy() const {
  return initWithJobRef(stored(&Job::clone));
}

std::optional<std::string> TramoJob::asXML() const {
  return read(std::nullopt, [](const Job& job) { return job.toXMLString(); });
}

bool TramoJob::writeToFile(const std::string& path, bool, Error* error) const {
  const auto xml = xmlData();
  return xml ? writeFile(path, *xml, error)
             : fail(error, {kPlatformErrorDomain, PlatformError::NotEncodable,
                            localizedString("JobNotWritableErrorMsg")});
}

void TramoJob::encodeWithCoder(Archiver& coder) const {
  coder.encode(asXML(), "xml");
}

bool TramoJob::initWithCoder(Unarchiver& coder) {
  const auto xml = coder.decodeString("xml");
  return xml && initialize(engineJobFromXML(this, *xml, nullptr));
}

PasteboardReadingOptions TramoJob::readingOptionsForType(std::string_view type) {
  return type == KRPasteboardTypeJob ? PasteboardReadingOptions::AsKeyedArchive
                                     : PasteboardReadingOptions::AsData;
}

std::optional<Data> TramoJob::pasteboardPropertyListForType(std::string_view type) {
  return type == KRPasteboardTypeJob ? archiveForPasteboard(copy()) : std::nullopt;
}

}  // namespace tramoui
