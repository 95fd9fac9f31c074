#include <list>

#include <tramoui/job_actions/action_wrapper.h>

namespace tramoui {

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
  return read(false, [](const CAction& action) { return action.isAvailable(); });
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
  return read({}, [](const CAction& action) { return action.defaultTitle; });
}

void ActionWrapper::setDefaultTitle(const std::optional<std::string>& title) {
  edit("defaultTitle", [&](CAction& action) { action.defaultTitle = title; });
}

void ActionWrapper::setWriteStatusToPlistFile(bool writes) {
  edit("writeStatusToPlistFile", [&](CAction& action) {
    action.options &= ~CAction::kWritesStatusFile;
    if (writes) action.options |= CAction::kWritesStatusFile;
  });
}

Value ActionWrapper::userAgreementInfo() const {
  return read({}, [](const CAction& action) { return action.userAgreementInfo(); });
}

void ActionWrapper::stripIdentity() {
  write([](CAction& action) { action.stripIdentity(); });
}

void ActionWrapper::validateUsernamePasswordIfNeeded(const std::shared_ptr<Window>&,
                                                     const SignInCompletion& completion) {
  if (completion) completion(false, {});
}

}  // namespace tramoui
