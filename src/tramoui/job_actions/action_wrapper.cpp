#include <algorithm>
#include <list>
#include <typeindex>

#include <tramoui/engine/dulvar/job_action.h>
#include <tramoui/engine/dulvar/job_action_batch.h>
#include <tramoui/job_actions/action_wrapper.h>

namespace tramoui {

using namespace platform;

using dulvar::CAction;

const Class& ActionWrapper::classInfo() {
  static const Class info =
      describe<Self, EngineWrapper>("ActionWrapper")
          .property("name", &Self::name)
          .property("actionType", &Self::actionType)
          .property("xmlData", &Self::xmlData, &Self::setXMLData)
          .property("defaultTitle", &Self::defaultTitle, &Self::setDefaultTitle)
          .setter("writeStatusToPlistFile", &Self::setWriteStatusToPlistFile)
          .property("userAgreementInfo", &Self::userAgreementInfo);
  return info;
}

EngineWrapper::Missing ActionWrapper::whenMissing(const std::type_info& engineClass) const {
  // The classes that every kind has.
  static const std::type_index kCommon[] = {typeid(CAction), typeid(dulvar::IJobAction),
                                            typeid(dulvar::IJobActionBatch)};
  return std::ranges::find(kCommon, std::type_index(engineClass)) != std::end(kCommon)
             ? Missing::PassedOver
             : Missing::Failure;
}

bool ActionWrapper::initialize(const ActionRef& engine) {
  if (!canWrap(engine)) return false;
  setEngineRef(engine);
  didInitialize();
  return true;
}

bool ActionWrapper::initializeWithXML(const std::optional<std::string>& xml) {
  return xml && initialize(guarded({this, "initWithXML"}, {}, [&] { return engineFromXML(*xml); }));
}

ObjectRef ActionWrapper::make(const Class& wrapperClass, const ActionRef& engine) {
  const auto wrapper = wrapperClass.construct<ActionWrapper>();
  return wrapper->initialize(engine) ? wrapper : nullptr;
}

ObjectRef ActionWrapper::makeWithXML(const Class& wrapperClass,
                                     const std::optional<std::string>& xml) {
  const auto wrapper = wrapperClass.construct<ActionWrapper>();
  return wrapper->initializeWithXML(xml) ? wrapper : nullptr;
}

ObjectRef ActionWrapper::makeCopy() const {
  const auto engine = read(
      {}, [](const CAction& action) { return ustrel::copyOf(action); }, "copy");
  return engine ? make(objectClass(), engine) : nullptr;
}

void ActionWrapper::encodeWithCoder(Archiver& coder) const {
  coder.encode(xmlData(), archiveKey());
}

bool ActionWrapper::initWithCoder(Unarchiver& coder) {
  try {
    return initializeWithXML(coder.decodeString(archiveKey()));
  } catch (const DecodingFailure& failure) {
    logFormat("exception caught in -[%@ %@]: %@", className(), __func__, failure.what());
    return false;
  }
}

ObjectRef ActionWrapper::awakeAfterUsingCoder() {
  return make(classOfKind(), engineRef<CAction>());
}

bool ActionWrapper::isAvailable() const {
  return stored(&CAction::isAvailable, false);
}

std::optional<std::string> ActionWrapper::name() const {
  return read(std::nullopt, [](const CAction& action) { return percentDecode(action.name()); });
}

std::optional<std::string> ActionWrapper::actionType() const {
  return read(std::nullopt, [](const CAction& action) { return std::string(action.kind()); });
}

std::optional<std::string> ActionWrapper::xmlData() const {
  return read(std::nullopt, [](const CAction& action) { return action.toXMLString(); });
}

void ActionWrapper::setXMLData(const std::string& xml) {
  // Every editable value may change, and the batch follows those of its action.
  const Strings keys = mutableProperties();
  std::list<ScopedChange> changes;
  for (const std::string& key : keys) changes.emplace_back(*this, key);
  if (edit("xmlData", [&](CAction& action) { action.setXML(xml); })) takeEngineState();
}

std::optional<std::string> ActionWrapper::defaultTitle() const {
  return stored(&CAction::defaultTitle);
}

void ActionWrapper::setDefaultTitle(const std::optional<std::string>& title) {
  store("defaultTitle", &CAction::defaultTitle, title);
}

void ActionWrapper::setWriteStatusToPlistFile(bool writes) {
  edit("writeStatusToPlistFile", [&](CAction& action) {
    action.options &= ~CAction::kWritesStatusFile;
    if (writes) action.options |= CAction::kWritesStatusFile;
  });
}

Value ActionWrapper::userAgreementInfo() const {
  return stored(&CAction::userAgreementInfo);
}

void ActionWrapper::stripIdentity() {
  write([](CAction& action) { action.stripIdentity(); });
}

void ActionWrapper::validateUsernamePasswordIfNeeded(const std::shared_ptr<Window>&,
                                                     const SignInCompletion& completion) {
  if (completion) completion(false, {});
}

}  // namespace tramoui
