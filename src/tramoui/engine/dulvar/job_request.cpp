#include <tramoui/engine/dulvar/job_action.h>
#include <tramoui/engine/dulvar/job_request.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace dulvar {
namespace {

using ustrel::CFieldTable;
using ustrel::CURL;
using ustrel::fieldsOf;
using ustrel::IXMLObject;
using ustrel::XMLElement;
using ustrel::XMLForm;

// A URL whose password is a secret, while the rest of it is stored.
template <class Owner, CURL Owner::*member>
CFieldTable::Field locationField(std::string_view name) {
  CFieldTable::Field field{name};
  field.write = [](const CFieldTable::Field& self, const void* object, XMLElement& element,
                   XMLForm form) {
    const CURL& url = static_cast<const Owner*>(static_cast<const IXMLObject*>(object))->*member;
    if (!url) return;
    element.setAttribute(self.name, form == XMLForm::Stored ? url.description() : url.string());
  };
  field.read = [](const CFieldTable::Field& self, void* object, const XMLElement& element) {
    const std::string* text = element.attribute(self.name);
    static_cast<Owner*>(static_cast<IXMLObject*>(object))->*member = text ? CURL(*text) : CURL();
  };
  return field;
}

}  // namespace

const CFieldTable& IRequestTarget::fields() {
  static const CFieldTable table = [] {
    auto target = fieldsOf<Self>("target");
    target.field("id", &Self::uniqueID_)
        .field("name", &Self::name)
        .field("serviceKind", &Self::serviceKind)
        .field("destinationID", &Self::destinationUniqueID)
        .field("clusterStorage", &Self::destinationIsClusterStorage)
        .field("resultIsChained", &Self::resultIsChained);
    target.fields.push_back(locationField<Self, &Self::destinationURL>("url"));
    target.fields.push_back(locationField<Self, &Self::destinationAccessInfoURL>("accessInfo"));
    return target;
  }();
  return table;
}

void IRequestTarget::didReadXML() {
  if (uniqueID_.empty()) renewUniqueID();
}

const CFieldTable& IRequestDependencyList::fields() {
  static const CFieldTable table = fieldsOf<Self>("dependencies").field("job", &Self::identifiers);
  return table;
}

ustrel::CSharedObjectRef<IRequestDependencyList> IRequestDependencyList::New() {
  return ustrel::makeRef<IRequestDependencyList>();
}

const CFieldTable& IJobRequest::ProcessingStages::fields() {
  static const CFieldTable table =
      fieldsOf<ProcessingStages>("processing")
          .field("serviceController", &ProcessingStages::jobServiceController)
          .field("requestProcessor", &ProcessingStages::jobRequestProcessor)
          .field("targets", &ProcessingStages::targets)
          .field("segments", &ProcessingStages::segments);
  return table;
}

const CFieldTable& IJobRequest::fields() {
  static const CFieldTable table = [] {
    auto job = fieldsOf<Self>("job");
    job.field("id", &Self::uniqueID_)
        .field("name", &Self::name)
        .field("description", &Self::description)
        .field("kind", &Self::kind)
        .field("owner", &Self::ownerID)
        .field("projectHistoryID", &Self::projectHistoryID)
        .field("submittingApplication", &Self::submittingAppBundleIdentifier)
        .field("priority", &Self::priority)
        .field("clusterStorage", &Self::clusterStorageSetting)
        .field("allowUnmanagedServices", &Self::allowUnmanagedServices)
        .field("copyAtSubmit", &Self::copyAtSubmit);
    job.fields.push_back(locationField<Self, &Self::sourceURL>("source"));
    job.field("fingerPrint", &Self::fingerPrint)
        .field("sourceIsChained", &Self::sourceIsChained)
        .field("preProcessing", &Self::preProcessing)
        .field("postProcessing", &Self::postProcessing)
        .field("dependencies", &Self::dependencies)
        .field("action", &Self::jobAction);
    return job;
  }();
  return table;
}

void IJobRequest::didReadXML() {
  if (uniqueID_.empty()) renewUniqueID();
}

}  // namespace dulvar
