#include <tramoui/job_actions/simple_actions.h>

namespace tramoui {

using namespace platform;

namespace {

using Email = dulvar::CEmailJobAction;
using VOD = dulvar::CVODJobAction;
using Open = dulvar::COpenJobAction;
using Chainly = dulvar::CChainlyJobAction;
using Text = JAOptional::Text;

}  // namespace

const Class& eMailJobAction::classInfo() {
  static const Class info = describe<Self, JobAction>("eMailJobAction")
                                .property("sendTo", &Self::sendTo, &Self::setSendTo)
                                .property("sendFrom", &Self::sendFrom, &Self::setSendFrom)
                                .property("subject", &Self::subject, &Self::setSubject)
                                .property("content", &Self::content, &Self::setContent)
                                .mutableKeys({"sendTo", "sendFrom", "subject", "content"});
  return info;
}

Text eMailJobAction::sendTo() const {
  return stored(&Email::sendTo, "");
}

void eMailJobAction::setSendTo(const Text& addresses) {
  store("sendTo", &Email::sendTo, addresses);
}

Text eMailJobAction::sendFrom() const {
  return stored(&Email::sendFrom, "");
}

void eMailJobAction::setSendFrom(const Text& address) {
  store("sendFrom", &Email::sendFrom, address);
}

Text eMailJobAction::subject() const {
  return stored(&Email::subject, "");
}

void eMailJobAction::setSubject(const Text& subject) {
  store("subject", &Email::subject, subject);
}

Text eMailJobAction::content() const {
  return stored(&Email::content, "");
}

void eMailJobAction::setContent(const Text& content) {
  store("content", &Email::content, content);
}

const Class& VODJobAction::classInfo() {
  static const Class info =
      describe<Self, JobAction>("VODJobAction")
          .property("outputFormat", &Self::outputFormat, &Self::setOutputFormat)
          .property("outputURL", &Self::outputURL, &Self::setOutputURL)
          .property("targetDuration", &Self::targetDuration, &Self::setTargetDuration)
          .property("includesReadMe", &Self::includesReadMe, &Self::setIncludesReadMe)
          .mutableKeys({"outputFormat", "outputURL", "targetDuration", "includesReadMe"});
  return info;
}

VODJobAction::OutputFormat VODJobAction::outputFormat() const {
  return stored(&VOD::outputFormat);
}

void VODJobAction::setOutputFormat(OutputFormat format) {
  store("outputFormat", &VOD::outputFormat, format);
}

std::optional<URL> VODJobAction::outputURL() const {
  return stored(&VOD::outputURL);
}

void VODJobAction::setOutputURL(const std::optional<URL>& url) {
  store("outputURL", &VOD::outputURL, url);
}

int64_t VODJobAction::targetDuration() const {
  return stored(&VOD::targetDuration);
}

void VODJobAction::setTargetDuration(int64_t seconds) {
  store("targetDuration", &VOD::targetDuration, saturate<int32_t>(seconds));
}

bool VODJobAction::includesReadMe() const {
  return stored(&VOD::includesReadMe);
}

void VODJobAction::setIncludesReadMe(bool includes) {
  store("includesReadMe", &VOD::includesReadMe, includes);
}

const Class& OpenJobAction::classInfo() {
  static const Class info =
      describe<Self, JobAction>("OpenJobAction")
          .property("applicationName", &Self::applicationName, &Self::setApplicationName)
          .property("bundleIdentifier", &Self::bundleIdentifier, &Self::setBundleIdentifier)
          .property("defaultApplicationName", &Self::defaultApplicationName)
          .property("usesDefaultApplication", &Self::usesDefaultApplication)
          .mutableKeys({"applicationName", "bundleIdentifier"});
  return info;
}

Text OpenJobAction::defaultApplicationNameForFilenameExtensions(const Strings& extensions) {
  return guarded(classInfo(), {}, [&] { return Open::defaultApplicationNameFor(extensions); });
}

Text OpenJobAction::applicationName() const {
  return stored(&Open::applicationName);
}

void OpenJobAction::setApplicationName(const Text& name) {
  store("applicationName", &Open::applicationName, name);
}

Text OpenJobAction::bundleIdentifier() const {
  return stored(&Open::bundleIdentifier);
}

void OpenJobAction::setBundleIdentifier(const Text& identifier) {
  store("bundleIdentifier", &Open::bundleIdentifier, identifier);
}

Text OpenJobAction::defaultApplicationName() const {
  return stored(&Open::defaultApplicationName);
}

bool OpenJobAction::usesDefaultApplication() const {
  return stored(&Open::usesDefaultApplication, false);
}

void OpenJobAction::useDefaultApplication() {
  guarded(this, [&] { engineRef<Open>()->useDefaultApplication(); });
}

const Class& ChainlyJobAction::classInfo() {
  static const Class info = describe<Self, JobAction>("ChainlyJobAction")
                                .property("workflowURL", &Self::workflowURL, &Self::setWorkflowURL)
                                .property("isWorkflow", &Self::isWorkflow)
                                .mutableKeys({"workflowURL"});
  return info;
}

std::optional<URL> ChainlyJobAction::workflowURL() const {
  return stored(&Chainly::fileURL);
}

void ChainlyJobAction::setWorkflowURL(const std::optional<URL>& url) {
  const auto change = changing("workflowURL");
  guarded(this, [&] { engineRef<Chainly>()->setFileURL(url, true); });
}

bool ChainlyJobAction::isWorkflow() const {
  return stored(&Chainly::isWorkflow, false);
}

const Class& OpenJobActionBatch::classInfo() {
  static const Class info = describe<Self, JobActionBatch>("OpenJobActionBatch");
  return info;
}

const Class& ChainlyJobActionBatch::classInfo() {
  static const Class info = describe<Self, JobActionBatch>("ChainlyJobActionBatch")
                                .property("workflowURL", &Self::workflowURL, &Self::setWorkflowURL)
                                .mutableKeys({"workflowURL"});
  return info;
}

std::optional<URL> ChainlyJobActionBatch::workflowURL() const {
  return stored(&dulvar::CChainlyJobActionBatch::fileURL);
}

void ChainlyJobActionBatch::setWorkflowURL(const std::optional<URL>& url) {
  store("workflowURL", &dulvar::CChainlyJobActionBatch::fileURL, url);
}

}  // namespace tramoui
