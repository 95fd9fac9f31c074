/*
 * Wraps an engine batch as an editable document and turns it into XML, archives and copies.
 * Creation goes through make or makeNew, which construct the wrapper first and then call
 * initialize, where the engine's jobs are wrapped and adopted. Many properties are not cached:
 * getters read the engine batch and setters write it back under a property key, while progress,
 * status info and the cluster identifier live in the wrapper. The base class keeps a pointer into
 * the roster, so construction and destruction follow a fixed order.
 */
#include <tramoui/delivery/imf_production.h>
#include <tramoui/delivery/store_production.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/media_extended.h>
#include <tramoui/engine/ustrel/process_utilities.h>
#include <tramoui/job_actions/job_action.h>
#include <tramoui/job_actions/job_action_batch.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_batch.h>
#include <tramoui/jobs/job_roster.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/jobs/status_info.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/path.h>
#include <tramoui/settings/setting.h>

namespace tramoui {

using namespace platform;

namespace {

using Batch = dulvar::IJobRequestBatch;
using Text = std::optional<std::string>;

constexpr size_t kJobsInSuggestedName = 3;

// A non-empty key beats the plain text, so new text shows only once the key is cleared.
Text localizedOr(const Text& key, const Text& text) {
  return key && !key->empty() ? localizedString(*key) : text;
}

}  // namespace

const Class& BatchClassFromType(BatchType type) {
  // Holds functions rather than Class references, so a lookup asks only the matching class for its
  // description. A type that is not listed, such as BatchType::Batch, gets the base class.
  static const std::pair<BatchType, const Class& (*)()> classes[] = {
      {BatchType::StoreProduction, &KRSonvexStoreProduction::classInfo},
      {BatchType::IMFProduction, &KRIMFProduction::classInfo},
      {BatchType::WatchFolders, &TramoJobWatchFolderList::classInfo},
  };
  for (const auto& [known, classInfo] : classes) {
    if (known == type) return classInfo();
  }
  return TramoJobBatch::classInfo();
}

// An empty path gives null. Whether the path is a folder is looked up at the time of the call and
// passed to fileURL, so the result can depend on what exists there.
Text EscapedForXMLAbsolutePathForURL(const std::string& path) {
  if (path.empty()) return std::nullopt;
  return ustrel::CURL(URL::fileURL(path, isDirectory(path))).getEscapedString("&<>\"");
}

const Class& TramoJobBatch::classInfo() {
  // A function-local static is initialized once, on first use, even when several threads arrive
  // together. All properties must be registered inside the lambda, as `info` is const afterwards.
  static const Class info = [] {
    auto table = describe<Self, ValidatedObject>("TramoJobBatch");
    table.property("batchID", &Self::batchID)
        .property("name", &Self::name, &Self::setName)
        .property("suggestedName", &Self::suggestedName)
        .property("localizedNameKey", &Self::localizedNameKey, &Self::setLocalizedNameKey)
        .setter("description", &Self::setDescription)
        .property("localizedDescriptionKey", &Self::localizedDescriptionKey,
                  &Self::setLocalizedDescriptionKey)
        .property("ownerID", &Self::ownerID, &Self::setOwnerID)
        .property("iconFileName", &Self::iconFileName, &Self::setIconFileName)
        .property("icon", &Self::icon)
        .property("submissionDate", &Self::submissionDate, &Self::setSubmissionDate)
        .property("usesDefaultDestination", &Self::usesDefaultDestination,
                  &Self::setUsesDefaultDestination)
        .property("supportsAllPresets", &Self::supportsAllPresets)
        .property("sharingFavoriteID", &Self::sharingFavoriteID, &Self::setSharingFavoriteID)
        .property("useLocalServices", &Self::useLocalServices, &Self::setUseLocalServices)
        .property("manageFileSharing", &Self::manageFileSharing, &Self::setManageFileSharing)
        .property("jobActionBatch", &Self::jobActionBatch, &Self::setJobActionBatch)
        .property("jobActionBatchProgressWeight", &Self::jobActionBatchProgressWeight,
                  &Self::setJobActionBatchProgressWeight)
        .property("clusterID", &Self::clusterID, &Self::setClusterID)
        .property("progress", &Self::progress, &Self::setProgress)
        .property("batchInfo", &Self::batchInfo, &Self::setBatchInfo)
        .property("isModified", &Self::isModified, &Self::setModified)
        .property("isEditable", &Self::isEditable, &Self::setEditable)
        .property("hasUserModifiedName", &Self::hasUserModifiedName, &Self::setHasUserModifiedName)
        .property("container", &Self::container, &Self::setContainer)
        .property("path", &Self::path);
    describeJobs(table);
    describeSubmission(table);
    return table;
  }();
  return info;
}

const Class& TramoJobWatchFolderList::classInfo() {
  static const Class info = describe<Self, TramoJobBatch>("TramoJobWatchFolderList");
  return info;
}

std::string TramoJobBatch::defaultName() {
  return localizedString("Untitled");
}

// Hides the base's function rather than overriding it, since both are static. The `init` that
// TRAMO_JOB_BATCH puts into this class therefore picks this name.
std::string TramoJobWatchFolderList::defaultName() {
  return localizedString("WatchFolderDefaultBatchName");
}

// The base class gets the address of a list inside the roster. The roster must therefore exist
// first and must not be replaced while that pointer is set.
TramoJobBatch::TramoJobBatch()
    : roster_(std::make_unique<JobRoster>()), outputs_(std::make_shared<OutputIndex>()) {
  setErrorTail(&roster_->errorTail());
}

// Answers null both for a missing engine batch and for one that initialize refuses, so a
// half-loaded batch never reaches the caller.
TramoJobBatch::Ref TramoJobBatch::make(const Class& batchClass, const EngineRef& engine) {
  Ref batch = batchClass.construct<TramoJobBatch>();
  return engine && batch->initialize(engine) ? batch : nullptr;
}

TramoJobBatch::Ref TramoJobBatch::makeNew(const Class& batchClass, std::string name) {
  Ref batch = batchClass.construct<TramoJobBatch>();
  // The wrapper comes before its engine batch because typeOfNewBatch is virtual: only the
  // constructed object can say which type to write. The type is set before initialize sees the
  // batch.
  const EngineRef engine = Batch::New(std::move(name));
  engine->type = batch->typeOfNewBatch();
  return batch->initialize(engine) ? batch : nullptr;
}

TramoJobBatch::Ref TramoJobBatch::batchWithBatchRef(const EngineRef& engine) {
  const auto type = guarded(classInfo(), std::nullopt, [&] { return engine->type; });
  return type ? make(BatchClassFromType(*type), engine) : nullptr;
}

bool TramoJobBatch::initialize(const EngineRef& engine) {
  setEngineRef(engine);
  Jobs loaded;
  const bool isUsable = write([&](Batch& batch) {
    // Whoever opens a batch becomes its owner: both fields are overwritten with the effective
    // user, whatever the batch held before.
    batch.ownerID = batch.ownerUserName = ustrel::ProcessUtilities::GetEffectiveUserName();
    for (const auto& request : batch.jobRequests()) {
      auto job = request.as<tramo::CJob>();
      // Two wrappers must not edit one engine job.
      if (job->isWrapped) job = ustrel::copyOf(*job);
      loaded.push_back(TramoJob::initWithJobRef(job));
      // One unusable job makes the whole batch unusable, rather than being left out silently.
      if (!loaded.back()) throw ustrel::CException("a job of the batch cannot be used");
    }
    // Has to wait until the loop is done, because the loop walks the engine batch's own list of
    // requests.
    batch.takeJobRequests();
  });
  if (!isUsable) return false;
  // Asking jobCount() anew for each job appends it, which keeps the engine's order. A refusal ends
  // loading at once, and make then discards the batch.
  for (const JobRef& job : loaded) {
    if (!adoptJob(job, jobCount())) return false;
  }
  // Dependencies can link one job to another, so they are updated only after all jobs are in.
  // Observation starts after that.
  updateJobDependencies();
  startObservingJobs(loaded);
  if (!isKindOf(TramoJobWatchFolderList::classInfo())) observeHosts();
  return true;
}

TramoJobBatch::~TramoJobBatch() {
  // Stops the action's callbacks before anything they might use is torn down. The job list is then
  // copied, because it is still needed after the roster is gone, and the error tail is cleared
  // while the roster that it points into still exists.
  actionObservations_.clear();
  const Jobs owned = jobs();
  setErrorTail(nullptr);
  roster_.reset();
  for (const JobRef& job : owned) {
    // A job can outlive the batch. One that reports a live container is left alone; the others
    // have theirs cleared.
    if (!job->container()) job->setContainer(nullptr);
  }
}

TramoJobBatch::Ref TramoJobBatch::copy() const {
  // A submission time of 0 makes submissionDate() of the copy null. The copy is a new wrapper, so
  // its path, progress and status info are not taken from this one. If the engine batch cannot be
  // cloned, make receives an empty reference and answers null.
  return make(objectClass(), read({}, [](const Batch& batch) {
                EngineRef clone = batch.clone(&tramo::CJob::ReadRequest);
                clone->submissionTime = 0;
                return clone;
              }));
}

Text TramoJobBatch::asXML() const {
  return read(std::nullopt, [](const Batch& batch) { return batch.toXMLString(); });
}

// Only the engine batch's XML is archived. Wrapper fields such as progress_, batchInfo_ and path_
// are not written.
void TramoJobBatch::encodeWithCoder(Archiver& coder) const {
  coder.encode(asXML(), "xml");
}

bool TramoJobBatch::initWithCoder(Unarchiver& coder) {
  const auto xml = coder.decodeString("xml");
  const EngineRef engine = xml ? engineBatchFromXML(*xml) : nullptr;
  return engine && initialize(engine);
}

TramoJobBatch::EngineRef TramoJobBatch::jobRequestBatchRef() const {
  return engineRef<Batch>();
}

Text TramoJobBatch::batchID() const {
  return stored(&Batch::batchID, std::nullopt);
}

Text TramoJobBatch::name() const {
  return read(std::nullopt,
              [](const Batch& batch) { return localizedOr(batch.localizedNameKey, batch.name); });
}

// name() prefers the localized key, so the key is cleared in the same edit that stores the text;
// otherwise the old localized name would still show.
void TramoJobBatch::setNameRenameJobs(const std::string& name, bool renamesJobs) {
  const auto change = changing("name");
  edit("localizedNameKey", [&](Batch& batch) {
    batch.localizedNameKey.reset();
    batch.name = name;
  });
  // The conditional yields a copy of the list, so the loop does not depend on the roster while
  // names change. Validation follows once, after all names are set.
  for (const JobRef& job : renamesJobs ? jobs() : Jobs()) {
    job->setName(job->displayName());
    for (const TargetRef& target : job->targets()) {
      target->setName(target->lastDestinationComponent());
    }
  }
  validate();
}

// Lists up to kJobsInSuggestedName names and counts the rest. With five jobs A to E, `names` holds
// A, B and C, `others` is 5 - 3 = 2, and the localized format receives "A, B, C" and 2. With three
// jobs `others` is 0 and the joined names are used alone.
std::string TramoJobBatch::suggestedName() const {
  if (jobs().empty()) return defaultName();
  Strings names;
  for (size_t index = 0; index < std::min(jobCount(), kJobsInSuggestedName); ++index) {
    names.push_back(jobs()[index]->displayName().value_or(""));
  }
  const size_t others = jobCount() - names.size();
  return others == 0 ? join(names, ", ")
                     : localizedFormat("SuggestedBatchNameFormat", join(names, ", "), others);
}

Text TramoJobBatch::localizedNameKey() const {
  return stored(&Batch::localizedNameKey, std::nullopt);
}

void TramoJobBatch::setLocalizedNameKey(const Text& key) {
  store("localizedNameKey", &Batch::localizedNameKey, key);
}

std::string TramoJobBatch::description() const {
  std::string text = read({}, [](const Batch& batch) {
    return localizedOr(batch.localizedDescriptionKey, batch.description).value_or("");
  });
  if (jobs().empty()) return text;

  const TramoJob& first = *jobs().front();
  text += "\n\n" + localizedString("settingsLabel");
  // Only the first job is described. A target without a setting still adds its line.
  for (const TargetRef& target : first.targets()) {
    text += "\n\t" + (target->setting() ? target->setting()->name().value_or("") : "");
  }
  if (const auto action = first.jobAction()) {
    text += "\n" + localizedString("JobActionLabel") + "\n\t" + action->name().value_or("");
  }
  return text;
}

void TramoJobBatch::setDescription(const Text& description) {
  store("description", &Batch::description, description);
}

Text TramoJobBatch::localizedDescriptionKey() const {
  return stored(&Batch::localizedDescriptionKey, std::nullopt);
}

// While a non-empty key is set, description() shows its localized text instead of the stored
// description.
void TramoJobBatch::setLocalizedDescriptionKey(const Text& key) {
  store("localizedDescriptionKey", &Batch::localizedDescriptionKey, key);
}

Text TramoJobBatch::ownerID() const {
  return stored(&Batch::ownerID, std::nullopt);
}

void TramoJobBatch::setOwnerID(const Text& identifier) {
  store("ownerID", &Batch::ownerID, identifier);
}

Text TramoJobBatch::iconFileName() const {
  return stored(&Batch::iconFileName, std::nullopt);
}

void TramoJobBatch::setIconFileName(const Text& name) {
  store("iconFileName", &Batch::iconFileName, name);
}

std::optional<Data> TramoJobBatch::icon() const {
  const std::string name = iconFileName().value_or("");
  // A name that exists as a file, or that has more than one path component, is used as it is. A
  // bare name such as "GenericTemplateIcon.png" that is not found is looked up among the
  // resources.
  const std::string path =
      fileExists(name) || !isSinglePathComponent(name) ? name : resourcePath(name);
  // Accepts still pictures only: the file must open as media with video and last at most one
  // frame, so a movie of two frames is turned down. A failure while opening it counts as no
  // picture.
  const bool isPicture = isRegularFile(path) && guarded(this, false, [&] {
                           const auto media = tramo::CMediaExtended::New(URL::fileURL(path));
                           return media->hasVideo() && media->duration().frameNumber() <= 1;
                         });
  if (const auto bytes = isPicture ? readFile(path) : std::nullopt) return toData(*bytes);
  logFormat("Icon is null at %@\n", defaultIconFileName());
  return std::nullopt;
}

// The engine has no null for the time, so 0 stands for a batch that was not submitted.
std::optional<Date> TramoJobBatch::submissionDate() const {
  const int64_t time = stored(&Batch::submissionTime, 0);
  return time == 0 ? std::nullopt : std::optional(Date{static_cast<double>(time)});
}

// The engine field is an int64_t, so fractions of a second are lost.
void TramoJobBatch::setSubmissionDate(const std::optional<Date>& date) {
  store("submissionDate", &Batch::submissionTime,
        saturate<int64_t>(date.value_or(Date()).secondsSince1970));
}

bool TramoJobBatch::usesDefaultDestination() const {
  return stored(&Batch::usesDefaultDestination, false);
}

void TramoJobBatch::setUsesDefaultDestination(bool uses) {
  store("usesDefaultDestination", &Batch::usesDefaultDestination, uses);
}

Text TramoJobBatch::sharingFavoriteID() const {
  return stored(&Batch::sharingFavoriteID, std::nullopt);
}

bool TramoJobBatch::useLocalServices() const {
  return stored(&Batch::useLocalServices, true);
}

void TramoJobBatch::setUseLocalServices(bool uses) {
  store("useLocalServices", &Batch::useLocalServices, uses);
}

bool TramoJobBatch::manageFileSharing() const {
  return stored(&Batch::manageFileSharing, true);
}

void TramoJobBatch::setManageFileSharing(bool manages) {
  store("manageFileSharing", &Batch::manageFileSharing, manages);
}

double TramoJobBatch::jobActionBatchProgressWeight() const {
  return stored(&Batch::jobActionBatchProgressWeight, 0.0);
}

void TramoJobBatch::setJobActionBatchProgressWeight(double weight) {
  store("jobActionBatchProgressWeight", &Batch::jobActionBatchProgressWeight, weight);
}

void TramoJobBatch::setClusterID(const Text& identifier) {
  assign("clusterID", clusterID_, identifier);
}

void TramoJobBatch::setProgress(const Text& progress) {
  const auto change = changing("progress");
  // Repeating the same text returns here, so a service that reports unchanged progress does not
  // mark the batch modified.
  if (progress == progress_) return;
  progress_ = progress.value_or("");
  setModified(true);
}

void TramoJobBatch::setBatchInfo(const Value& info) {
  const auto change = changing("batchInfo");
  if (StatusEntries::isSameReport(info, batchInfo_)) return;
  // Anything but a dictionary is kept as null. The field is set before the jobs are told, so code
  // that reacts to a job's new info already reads the new report from batchInfo().
  batchInfo_ = info.dictionary() ? info : Value();
  StatusEntries entries(info, dulvar::BatchInfoJobsKey);
  // Entries are matched by the job's unique identifier, not by position. The loop runs over a
  // copy, so it stays valid if the list changes while a job takes its info.
  for (const JobRef& job : Jobs(jobs())) job->setJobInfo(entries.take(job->uniqueID()));
  setModified(true);
}

// Addresses the batch through its holder, as that object's "batch" property. The holder is
// referenced weakly, so container() is null once it is gone.
ObjectSpecifier TramoJobBatch::objectSpecifier() {
  return ObjectSpecifier::property(container(), "batch");
}

}  // namespace tramoui
