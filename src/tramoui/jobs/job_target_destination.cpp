/*
 * Keeps a target's output URL in step with the template, setting and source it is built from. The
 * template setters store a copy in the engine target and end in updateDestinationURL(), which
 * formats the template and hands the text to setDestinationWithURL(). That method writes the URL,
 * lists the output in the batch's index and has the output rules run again. Numbering a taken path
 * goes round the same way through setDestinationTemplate(), while the setters that take a path or
 * URL leave the template alone.
 */
#include <algorithm>

#include <tramoui/engine/dulvar/file_support.h>
#include <tramoui/engine/dulvar/xml_utils.h>
#include <tramoui/engine/tramo/destination_template.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/job_target.h>
#include <tramoui/engine/ustrel/media/media.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_batch.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/platform/path.h>
#include <tramoui/settings/destination_manager.h>
#include <tramoui/settings/setting.h>

namespace tramoui {

using namespace platform;

namespace {

namespace media = ustrel::CVideoUtilities;
using dulvar::FileSupport;
using ustrel::CURL;
using Target = tramo::CJobTarget;

// A name that is no file's: it must hold no folder, and no extension for a template to cut off.
std::string displayNameAsFileName(const TramoJob& job) {
  // For example, "a/b.mov" becomes "a:b_mov", and a job without a display name gives an empty
  // string.
  return replaceAll(replaceAll(job.displayName().value_or(""), "/", ":"), ".", "_");
}

// Gives the path whose folder and name a template is formatted with. It need not be a file that
// exists, and there is none when the job has no source.
std::optional<std::string> namingPath(const TramoJob& job) {
  const CURL source = job.jobRef()->sourceURL;
  switch (media::getFileMediaType(source)) {
    case media::MediaKind::None:
    case media::MediaKind::Empty: return std::nullopt;
    case media::MediaKind::ServedItem:
      // A served item has no folder on disk, so its name is put straight under the root to make a
      // path of it.
      return appendingPathComponent("/", displayNameAsFileName(job));
    case media::MediaKind::SurroundGroup:
    case media::MediaKind::ImageSequence: {
      // The folder comes from the metadata file and the name from the job, so without that file's
      // path there is nothing to name the output after.
      const auto path = job.sourcePathFromMetaFile();
      if (!path) return std::nullopt;
      return appendingPathComponent(deletingLastPathComponent(*path), displayNameAsFileName(job));
    }
    case media::MediaKind::MutableTrackMovie:
      return media::CMedia::UnderlyingMovieURLForMutableTrackQTMovie(source).getFileSystemPath();
    default: {
      const std::string path = source.path();
      // Only the last component is made safe, and the folder stays as it is.
      return appendingPathComponent(deletingLastPathComponent(path),
                                    FileSupport::safeFileName(lastPathComponent(path)));
    }
  }
}

// Never returns null: a missing original and a failed copy both give a fresh template. Edits to
// the result reach the target only once it goes through setDestinationTemplate().
std::shared_ptr<DestinationTemplate> editableCopy(
    const std::shared_ptr<DestinationTemplate>& original) {
  auto copy = original ? original->copy() : nullptr;
  return copy ? copy : DestinationTemplate::init();
}

}  // namespace

TramoJobTarget::TemplateRef TramoJobTarget::destinationTemplate() const {
  const auto engine = stored(&Target::destinationTemplate);
  return engine ? DestinationTemplate::initWithDestinationTemplateRef(engine) : nullptr;
}

void TramoJobTarget::setDestinationTemplate(const TemplateRef& destinationTemplate) {
  // The change stays open until the method returns, so it covers the new URL as well as the new
  // template.
  const auto change = changing("destinationTemplate");
  // Null is stored as the placeholder, which hasDestinationTemplate() counts as having no
  // template.
  const TemplateRef given = destinationTemplate
                                ? destinationTemplate
                                : DestinationTemplate::placeholderDestinationTemplate();
  write([&](Target& target) {
    // The engine target gets its own copy, so later edits to the caller's template do not reach
    // it.
    target.destinationTemplate = ustrel::copyOf(*given->destinationTemplateRef());
  });
  // Must follow the write, because it reads the stored template back.
  updateDestinationURL();
}

void TramoJobTarget::setDestinationWithTemplate(const TemplateRef& destinationTemplate) {
  // Here null means a newly initialised template, not the placeholder that
  // setDestinationTemplate() would store.
  setDestinationTemplate(destinationTemplate ? destinationTemplate : DestinationTemplate::init());
}

bool TramoJobTarget::hasDestinationTemplate() const {
  const TemplateRef stored = destinationTemplate();
  return stored && !stored->isPlaceholder();
}

std::optional<std::string> TramoJobTarget::sourcePath() const {
  const auto job = container();
  return job ? guarded(this, std::nullopt, [&] { return namingPath(*job); }) : std::nullopt;
}

// There is no folder beside an item that another application serves.
TramoJobTarget::TemplateRef TramoJobTarget::effectiveTemplate(const TemplateRef& own) const {
  const auto job = container();
  // A null template comes back as null, so callers that may have none must still test the result.
  const bool isBesideServedItem =
      own && job && own->isSourceTemplate() && job->sourceSchema() == media::kPalloxMediaURL;
  return isBesideServedItem ? DestinationMgr::defaultManager()->moviesTemplate() : own;
}

std::optional<std::string> TramoJobTarget::formattedURL(
    const DestinationTemplate& destinationTemplate) const {
  const auto settingName = setting_ ? setting_->name() : std::nullopt;
  // A missing source path or setting name is formatted as an empty string rather than stopping the
  // work.
  auto url = destinationTemplate.formattedPathFor(sourcePath().value_or(""),
                                                  settingName.value_or(""), false);
  const std::string extension = setting_ ? setting_->extension().value_or("") : "";
  // With no extension the URL is returned as formatted, without a trailing dot.
  if (!url || url->empty() || extension.empty()) return url;
  // An extension comes from a setting file, and must not lead to another folder or start a query.
  return *url +
         (extension == "/" ? "/" : "." + percentEncode(replaceAll(extension, "/", ":"), ":"));
}

void TramoJobTarget::updateDestinationURL() {
  const TemplateRef destination = effectiveTemplate(destinationTemplate());
  auto url = destination ? formattedURL(*destination) : std::nullopt;
  // The query belongs to the old URL, so it has to be read before setDestinationWithURL() replaces
  // that URL, and is then carried over to the new one.
  const auto query =
      read(std::nullopt, [](const Target& target) { return target.destinationURL.query(); });
  if (url && !url->empty() && query) {
    url = CURL(*url).copyAndReplaceComponents("", "", "", *query).getString();
  }
  setDestinationWithURL(url, false);
  setDestinationClusterStorage(destination && destination->isClusterStorageTemplate());
}

void TramoJobTarget::listOutput() {
  // Without a job or a batch there is no index to be listed in, so the listing is dropped.
  const auto job = container();
  const auto batch = job ? job->containingBatch() : nullptr;
  if (!batch) return listing_.reset();
  // An output beside a source that is not there yet has no place, and so is nobody's duplicate.
  const bool hasPlace = hasDestinationTemplate() && !destinationURL().empty();
  // The old listing goes last, so that a path which stays is never seen to be free.
  listing_ = std::make_unique<OutputIndex::Listing>(
      batch->outputs_, destinationPath(),
      hasPlace ? std::optional(destinationURL()) : std::nullopt);
}

void TramoJobTarget::avoidTakenPaths(OutputIndex& outputs) {
  if (!hasDestinationTemplate()) return;
  // The target's own listing is passed along so that its present path does not count as taken by
  // itself.
  if (outputs.isTaken(destinationPath(), listing_.get())) numberOutput(outputs);
  // The path is read again because numbering may have changed it. Adding it lets the next target
  // checked against this index see it.
  outputs.addToSnapshot(destinationPath());
}

void TramoJobTarget::numberOutput(OutputIndex& outputs) {
  const TemplateRef numbered = editableCopy(destinationTemplate());
  // Each trial starts from this unnumbered format. Otherwise the suffixes would pile up, as in
  // "-1-2".
  const std::string format = numbered->destinationTemplateRef()->effectiveFormat();
  // Works out a path for a number without storing anything in the target.
  const auto pathWith = [&](size_t number) {
    numbered->setFormat(format + "-" + std::to_string(number));
    return CURL(formattedURL(*effectiveTemplate(numbered)).value_or("")).path();
  };

  // Where the number lands, if anywhere, is up to the template and the setting. Two trials show it.
  const std::string first = pathWith(1);
  const std::string second = pathWith(2);
  // "/out/clip-1.mov" and "/out/clip-2.mov" first differ at the digit, which leaves "/out/clip-"
  // before it and ".mov" after it. Trial numbers of one digit matter, as exactly one character is
  // skipped.
  const auto digit = std::ranges::mismatch(first, second).in1;
  // Equal paths mean that the number does not show up in the name, so no number could help and the
  // output keeps its path.
  if (digit == first.end()) return;
  const size_t number = outputs.firstFreeNumber({first.begin(), digit}, {digit + 1, first.end()});
  numbered->setFormat(format + "-" + std::to_string(number));
  setDestinationTemplate(numbered);
}

std::string TramoJobTarget::destinationURL() const {
  return read({}, [](const Target& target) { return target.destinationURL.string(); });
}

std::string TramoJobTarget::destinationPath() const {
  return read({}, [](const Target& target) { return target.destinationURL.path(); });
}

std::string TramoJobTarget::lastDestinationComponent() const {
  return lastPathComponent(destinationPath());
}

std::string TramoJobTarget::parentDestinationComponent() const {
  return deletingLastPathComponent(destinationPath());
}

std::string TramoJobTarget::parentDestinationDisplayComponent() const {
  const std::string folder = parentDestinationComponent();
  return folder.empty() ? "" : FileSupport::displayNameForPath(folder);
}

std::string TramoJobTarget::destinationDisplayName() const {
  const TemplateRef stored = destinationTemplate();
  // The template's own name wins, and the folder's display name stands in when it is missing or
  // empty.
  const std::string name = stored ? stored->name().value_or("") : "";
  return name.empty() ? parentDestinationDisplayComponent() : name;
}

std::string TramoJobTarget::destinationFullDisplayPath() const {
  const TemplateRef stored = destinationTemplate();
  if (!stored) return "";
  // A source template has no fixed folder, so the folder of the job's source is shown as soon as
  // there is one.
  if (const auto job = container(); job && stored->isSourceTemplate() && job->hasSource()) {
    return deletingLastPathComponent(job->sourcePath().value_or(""));
  }
  return stored->parentDisplayURL().value_or("");
}

void TramoJobTarget::setDestinationDirectory(const std::string& path) {
  const auto change = changing("destinationDirectory");
  const TemplateRef destination = editableCopy(destinationTemplate());
  destination->setParentURL(URL::fileURL(path, true).string());
  // The name has to change with the folder, since destinationDisplayName() prefers it to the
  // folder.
  destination->setName(FileSupport::displayNameForPath(path));
  setDestinationTemplate(destination);
}

void TramoJobTarget::setDestinationFileName(const std::string& name) {
  const TemplateRef destination = editableCopy(destinationTemplate());
  // The extension is dropped because formattedURL() adds the setting's. Percent signs are doubled
  // to stay literal in the format: "50% cut.mov" is stored as "50%% cut".
  destination->setFormat(replaceAll(deletingPathExtension(name), "%", "%%"));
  setDestinationTemplate(destination);
}

bool TramoJobTarget::validateDestinationFileName(std::optional<std::string>& name, Error*) const {
  // A slash would lead into another folder, so it becomes a colon. A missing name is replaced by
  // the current one, and no name is refused.
  name = name ? replaceAll(*name, "/", ":") : destinationFileName();
  return true;
}

void TramoJobTarget::setDestinationWithURL(const std::optional<std::string>& url,
                                           bool escapeIfNecessary) {
  using ustrel::StringUtilities;
  // Observers told below may let go of the target, so it is kept alive until the last call.
  const auto self = retain(this);
  {
    // The inner block ends the change before outputDidChange() runs, so the rules run after
    // observers have heard of the new URL.
    const auto change = changing("destinationFileURL");
    write([&](Target& target) {
      // A missing URL is written as empty text, which clears the destination.
      const std::string text = url.value_or("");
      target.destinationURL = dulvar::CXMLUtils::stringToURL(
          escapeIfNecessary ? StringUtilities::escapeString(text, StringUtilities::Escaping::ForXML)
                            : text);
    });
    // Must follow the write, because the listing is made from the stored URL and path.
    listOutput();
  }
  outputDidChange();
}

void TramoJobTarget::setDestinationWithPath(const std::optional<std::string>& path) {
  std::optional<std::string> url;
  if (path && !path->empty()) {
    // A trailing slash marks the path as a folder. A null or empty path skips this and clears the
    // URL.
    url = URL::fileURL(FileSupport::safeFilePath(*path), path->ends_with('/')).string();
  }
  setDestinationWithURL(url, false);
}

void TramoJobTarget::setLastDestinationComponent(const std::string& name) {
  const std::string safeName = FileSupport::safeFileName(name);
  // A name with nothing left after cleaning leaves the destination unchanged.
  if (safeName.empty()) return;
  const auto self = retain(this);
  setDestinationWithPath(appendingPathComponent(parentDestinationComponent(), safeName));
  // formattedURL() takes the extension from the setting, so it is stored there too, or the next
  // rebuild would bring the old one back.
  if (setting_) setting_->setExtension(pathExtension(safeName));
}

bool TramoJobTarget::validateLastDestinationComponent(std::optional<std::string>& name,
                                                      Error*) const {
  if (!name) name = lastDestinationComponent();
  return true;
}

void TramoJobTarget::setDestinationClusterStorage(bool isClusterStorage) {
  const auto change = changing("isDestinationClusterStorage");
  // The flag is held both here and in the engine target, and the two must be set together.
  isDestinationClusterStorage_ = isClusterStorage;
  write([&](Target& target) { target.destinationIsClusterStorage = isClusterStorage; });
}

void TramoJobTarget::setDestinationAccessInfoURL(const std::string& url) {
  store<Target>("destinationAccessInfoURL", &Target::destinationAccessInfoURL,
                dulvar::CXMLUtils::stringToURL(url));
}

}  // namespace tramoui
