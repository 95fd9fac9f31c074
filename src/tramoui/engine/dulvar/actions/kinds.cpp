#include <tramoui/engine/dulvar/actions/disc_actions.h>
#include <tramoui/engine/dulvar/actions/package_actions.h>
#include <tramoui/engine/dulvar/actions/publishing_actions.h>
#include <tramoui/engine/dulvar/actions/simple_actions.h>

// The kinds of action that this version can make, by name and from XML.
namespace dulvar {
namespace {

template <class Interface, class... Actions>
struct KindTable {
  static CSharedObjectRef<Interface> make(std::string_view kind) {
    CSharedObjectRef<Interface> action;
    ((kind == Actions::Kind() && (action = ustrel::makeRef<Actions>())) || ...);
    return action;
  }

  static constexpr std::string_view kNames[] = {Actions::Kind()...};
};

using JobKinds = KindTable<IJobAction, CBDJobAction, CChainlyJobAction, CCNNiReportJobAction,
                           CDVDJobAction, CEmailJobAction, CFacebookJobAction, CMuxingJobAction,
                           COpenJobAction, CSinaWeiboJobAction, CSonvexJobAction, CTudouJobAction,
                           CVimeoJobAction, CVODJobAction, CYoukuJobAction, CYouTubeJobAction>;

using BatchKinds = KindTable<IJobActionBatch, CChainlyJobActionBatch, CIMFPackageAction,
                             CSonvexStorePackageAction, COpenJobActionBatch>;

template <class Interface>
CSharedObjectRef<Interface> filled(CSharedObjectRef<Interface> action,
                                   const ustrel::XMLElement& element) {
  if (action) action->readXML(element);
  return action;
}

}  // namespace

std::span<const std::string_view> IJobAction::Kinds() {
  return JobKinds::kNames;
}

std::span<const std::string_view> IJobActionBatch::Kinds() {
  return BatchKinds::kNames;
}

CSharedObjectRef<IJobAction> IJobAction::New(std::string_view kind) {
  auto action = JobKinds::make(kind);
  if (action) action->takeDefaults();
  return action;
}

CSharedObjectRef<IJobActionBatch> IJobActionBatch::New(std::string_view kind) {
  return BatchKinds::make(kind);
}

CSharedObjectRef<IJobAction> IJobAction::NewFromXML(const ustrel::XMLElement& element) {
  return filled(JobKinds::make(kindOf(element)), element);
}

CSharedObjectRef<IJobActionBatch> IJobActionBatch::NewFromXML(const ustrel::XMLElement& element) {
  return filled(New(kindOf(element)), element);
}

CSharedObjectRef<IJobAction> IJobAction::NewFromXMLString(std::string_view document) {
  return ustrel::newFromXMLString<IJobAction>(document);
}

CSharedObjectRef<IJobActionBatch> IJobActionBatch::NewFromXMLString(std::string_view document) {
  return ustrel::newFromXMLString<IJobActionBatch>(document);
}

}  // namespace dulvar
