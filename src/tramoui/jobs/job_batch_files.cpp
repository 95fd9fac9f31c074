// A batch file is a property list: an array of the batch's XML, the cluster identifier, the
// progress and the batch information. It may end after any of them, and may also be the bare XML.

#include <algorithm>

#include <tramoui/engine/tramo/job.h>
#include <tramoui/jobs/job_batch.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/property_list.h>
#include <tramoui/platform/run_loop.h>

namespace tramoui {

using namespace platform;

namespace {

using Text = std::optional<std::string>;
using Batch = dulvar::IJobRequestBatch;

constexpr char kHistoryFolder[] = "Korvid/History/V4-nf";

Error notABatch(std::string_view reason) {
  return malformedData(localizedFormat("BatchNotReadableErrorMsg", reason));
}

// The batch's XML and the other items, four in all, null where the file ends before them.
std::optional<Array> readBatchFile(const std::string& path, Error* error) {
  Text text = readTextFile(path, error);
  if (!text) return std::nullopt;
  const auto list = parsePropertyListInPlace(std::move(*text));
  Array items;
  if (list && list->array()) {
    items = *list->array();
  } else {
    // The bare XML, read again as the parse has taken its text apart.
    text = readTextFile(path, error);
    if (!text) return std::nullopt;
    items.emplace_back(std::move(*text));
  }
  items.resize(4);
  return items;
}

// What follows the first `marker`; empty when there is none.
std::string_view after(std::string_view text, std::string_view marker) {
  const size_t found = text.find(marker);
  return found == text.npos ? "" : text.substr(found + marker.size());
}

}  // namespace

TramoJobBatch::EngineRef TramoJobBatch::engineBatchFromXML(std::string_view xml, Error* error) {
  try {
    return dulvar::IJobRequestBatch::NewFromXMLString(xml, &tramo::CJob::ReadRequest);
  } catch (const ustrel::CException& exception) {
    Caller(classInfo()).logFailure(exception);
    fail(error, notABatch(exception.getMessage()));
    return nullptr;
  }
}

Text TramoJobBatch::batchXMLWithContentsOfFile(const std::string& path, Text* clusterID,
                                               Text* progress, Value* batchInfo, Error* error) {
  const auto items = readBatchFile(path, error);
  if (!items) return std::nullopt;
  if (clusterID && (*items)[1].string()) *clusterID = *(*items)[1].string();
  if (progress && (*items)[2].string()) *progress = *(*items)[2].string();
  if (batchInfo && (*items)[3].dictionary()) *batchInfo = (*items)[3];
  return (*items)[0].as<Text>();
}

TramoJobBatch::Ref TramoJobBatch::batchWithContentsOfFile(const std::string& path, Error* error) {
  return makeFromFile(nullptr, path, error);
}

TramoJobBatch::Ref TramoJobBatch::makeFromFile(const Class* batchClass, const std::string& path,
                                               Error* error) {
  if (!RunLoop::main().isMainThread()) {
    logLine("tramoJobBatch::initWithContentsOfFile not being called from main thread\n");
  }
  Error problem;
  auto items = readBatchFile(path, &problem);
  // The file's text is held once, in the first item, which the engine reads where it lies and
  // which goes before the batch's objects are made.
  const EngineRef engine = [&]() -> EngineRef {
    const Value xml = items ? std::exchange((*items)[0], Value()) : Value();
    const Text other = xml.string() ? std::nullopt : xml.as<Text>();
    const std::string* text = xml.string() ? xml.string() : other ? &*other : nullptr;
    return text ? engineBatchFromXML(*text, &problem) : nullptr;
  }();
  Ref batch =
      engine ? make(batchClass ? *batchClass : BatchClassFromType(engine->type), engine) : nullptr;
  if (!batch) {
    if (!problem) problem = notABatch(localizedString("BatchFileHasNoBatchMsg"));
    fail(error, problem.with(kFilePathKey, path));
    return nullptr;
  }

  if (const std::string* clusterID = (*items)[1].string()) batch->setClusterID(*clusterID);
  if (const std::string* progress = (*items)[2].string()) {
    batch->setProgress(*progress);
    batch->setModified(true);  // On purpose also for an empty one, as every saved batch has.
  }
  batch->setBatchInfo((*items)[3].dictionary() ? (*items)[3] : Value());
  batch->path_ = path;
  return batch;
}

Text TramoJobBatch::batchIdentifierFromBatchXML(std::string_view xml) {
  const std::string_view rest = after(after(xml, "<batch "), "id=\"");
  const size_t end = rest.find('"');
  return end == rest.npos ? std::nullopt : Text(rest.substr(0, end));
}

bool TramoJobBatch::writeToFile(const std::string& path, Error* error) const {
  Array rest{clusterID_, progress_, batchInfo_};
  rest.erase(std::find(rest.begin(), rest.end(), Value()), rest.end());
  return writeBatchFile(path, rest, error);
}

// The XML goes from the engine to the file a job at a time.
bool TramoJobBatch::writeBatchFile(const std::string& path, const Array& rest, Error* error) const {
  bool isSinkTaking = true;
  bool isXMLMissing = false;
  const auto writeXML = [&](const ByteSink& sink) {
    const bool isWritten = read(false, [&](const Batch& batch) {
      return batch.writeXMLString(
          [&](std::string_view piece) { return isSinkTaking = sink(piece); });
    });
    isXMLMissing = !isWritten && isSinkTaking;
    return isWritten;
  };
  if (writePropertyList(path, writeXML, rest, error)) return true;
  if (isXMLMissing) {
    fail(error, {kPlatformErrorDomain, PlatformError::NotEncodable,
                 localizedString("BatchNotWritableErrorMsg")});
  }
  return false;
}

std::optional<URL> TramoJobBatch::nonFinalizedBatchHistoryURLForBatchID(std::string_view batchID) {
  if (!isSinglePathComponent(batchID)) return std::nullopt;
  const std::string folder = appendingPathComponent(applicationSupportDirectory(), kHistoryFolder);
  return URL::fileURL(appendingPathComponent(folder, std::string(batchID) + "." + extension()));
}

bool TramoJobBatch::createNonFinalizedBatchHistoryFolderIfNeeded(const URL& folder) const {
  const std::string path = folder.path();
  if (isDirectory(path)) return true;
  Error error;
  if ((!linkStatus(path) || removeItem(path, &error)) && createDirectory(path, &error)) return true;
  logFormat("-[%@ %@] error: %@", className(), __func__, error);
  return false;
}

bool TramoJobBatch::writeNonFinalizedBatchToHistory() const {
  const std::string identifier = batchID().value_or("");
  const auto file = nonFinalizedBatchHistoryURLForBatchID(identifier);
  if (!file) return false;
  const std::string path = file->path();
  return createNonFinalizedBatchHistoryFolderIfNeeded(
             URL::fileURL(deletingLastPathComponent(path))) &&
         writeBatchFile(path, Array{clusterID_.value_or(""), progress_, batchInfo_.as<Dictionary>(),
                                    name().value_or(""), identifier});
}

}  // namespace tramoui
