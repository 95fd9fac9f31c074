#include <tramoui/engine/dulvar/job_action_batch.h>
#include <tramoui/engine/dulvar/job_request_batch.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace dulvar {
namespace {

using ustrel::CFieldTable;
using ustrel::fieldsOf;

constexpr char kJobElement[] = "job";

void checkIndex(size_t index, size_t limit) {
  if (index >= limit) throw ustrel::CException("the batch has no such place for a job");
}

}  // namespace

const CFieldTable& IJobRequestBatch::IServiceHost::fields() {
  static const CFieldTable table = fieldsOf<Self>("serviceHost")
                                       .field("name", &Self::name)
                                       .field("hostID", &Self::identifier)
                                       .secret("password", &Self::password);
  return table;
}

CSharedObjectRef<IJobRequestBatch::IServiceHost> IJobRequestBatch::IServiceHost::New(
    CStringRef name, CStringRef identifier, CStringRef password) {
  auto host = ustrel::makeRef<IServiceHost>();
  host->name = std::move(name);
  host->identifier = std::move(identifier);
  host->password = std::move(password);
  return host;
}

const CFieldTable& IJobRequestBatch::fields() {
  static const CFieldTable table = [] {
    auto batch = fieldsOf<Self>("batch");
    // The identifier comes first: hosts pick it out of the text without parsing the rest.
    batch.field("id", &Self::batchID_)
        .field("type", &Self::type)
        .field("name", &Self::name)
        .field("nameKey", &Self::localizedNameKey)
        .field("description", &Self::description)
        .field("descriptionKey", &Self::localizedDescriptionKey)
        .field("owner", &Self::ownerID)
        .field("ownerName", &Self::ownerUserName)
        .field("icon", &Self::iconFileName)
        .field("submitted", &Self::submissionTime)
        .field("usesDefaultDestination", &Self::usesDefaultDestination)
        .field("actionWeight", &Self::jobActionBatchProgressWeight)
        .field("favoriteName", &Self::sharingFavoriteName)
        .field("favoriteID", &Self::sharingFavoriteID)
        .field("useLocalServices", &Self::useLocalServices)
        .field("manageFileSharing", &Self::manageFileSharing)
        .field("serviceHost", &Self::serviceHosts)
        .field("action", &Self::jobActionBatch);
    // Only written here; `read` makes the jobs with the caller's reader.
    batch.fields.push_back({kJobElement, false, false,
                            [](const CFieldTable::Field&, const void* object,
                               ustrel::XMLElement& element, ustrel::XMLForm form) {
                              const auto* self = static_cast<const IXMLObject*>(object);
                              for (const auto& job : static_cast<const Self*>(self)->requests_) {
                                element.addChild(job->toXML(form));
                              }
                            }});
    batch.construct = nullptr;  // A plain copy would lose the jobs.
    return batch;
  }();
  return table;
}

IJobRequestBatch::Ref IJobRequestBatch::New(std::string name) {
  auto batch = ustrel::makeRef<IJobRequestBatch>();
  batch->batchID_ = platform::makeUUID();
  batch->name = std::move(name);
  return batch;
}

IJobRequestBatch::Ref IJobRequestBatch::read(const ustrel::XMLElement& element,
                                             RequestReader readRequest) {
  auto batch = ustrel::newFromXML<IJobRequestBatch>(element);
  if (!element.attribute("id")) batch->batchID_ = platform::makeUUID();
  for (const ustrel::XMLElement* job : element.childrenNamed(kJobElement)) {
    batch->requests_.push_back(readRequest(*job));
  }
  return batch;
}

IJobRequestBatch::Ref IJobRequestBatch::NewFromXMLString(std::string_view document,
                                                         RequestReader readRequest) {
  std::vector<RequestRef> requests;
  const ustrel::CXMLService withoutJobs(
      document, entityName(fields()), kJobElement,
      [&](const ustrel::XMLElement& job) { requests.push_back(readRequest(job)); });
  auto batch = read(withoutJobs, readRequest);
  batch->requests_ = std::move(requests);
  return batch;
}

bool IJobRequestBatch::writeXMLString(const platform::ByteSink& out, ustrel::XMLForm form) const {
  size_t position = 0;
  ustrel::XMLElement element = toXMLWithout(kJobElement, form, position);
  markVersion(element);
  size_t next = 0;
  return element.writeTo(out, position, [&]() -> std::optional<ustrel::XMLElement> {
    if (next == requests_.size()) return std::nullopt;
    return requests_[next++]->toXML(form);
  });
}

IJobRequestBatch::Ref IJobRequestBatch::clone(RequestReader readRequest) const {
  auto copy = read(toXML(ustrel::XMLForm::WithSecrets), readRequest);
  copy->batchID_ = platform::makeUUID();
  return copy;
}

void IJobRequestBatch::insertJobRequest(const RequestRef& request, size_t index) {
  checkIndex(index, requests_.size() + 1);
  if (!request->ownerID) request->ownerID = ownerID;
  requests_.insert(requests_.begin() + static_cast<ptrdiff_t>(index), request);
}

void IJobRequestBatch::removeJobRequest(size_t index) {
  checkIndex(index, requests_.size());
  requests_.erase(requests_.begin() + static_cast<ptrdiff_t>(index));
}

void IJobRequestBatch::replaceJobRequest(size_t index, const RequestRef& request) {
  checkIndex(index, requests_.size());
  if (!request->ownerID) request->ownerID = ownerID;
  requests_[index] = request;
}

std::vector<IJobRequestBatch::RequestRef> IJobRequestBatch::takeJobRequests() {
  return std::exchange(requests_, {});
}

}  // namespace dulvar
