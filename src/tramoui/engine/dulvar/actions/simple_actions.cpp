#include <tramoui/engine/dulvar/actions/findings.h>
#include <tramoui/engine/dulvar/actions/simple_actions.h>
#include <tramoui/engine/dulvar/job_request.h>
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/host_services.h>

namespace dulvar {
namespace {

using platform::Strings;
using ustrel::CFieldTable;
using ustrel::fieldsOf;

std::shared_ptr<platform::Workspace> workspace() {
  return platform::HostServices::shared().get<platform::Workspace>();
}

// A separator inside quotation marks is part of a name.
Strings mailboxesIn(const CStringRef& list) {
  Strings mailboxes;
  std::string mailbox;
  const auto finish = [&] {
    if (const auto text = platform::trimmed(mailbox); !text.empty()) mailboxes.emplace_back(text);
    mailbox.clear();
  };
  bool isQuoted = false;
  for (const char character : list.value_or("")) {
    isQuoted ^= character == '"';
    if (!isQuoted && (character == ',' || character == ';')) {
      finish();
    } else {
      mailbox += character;
    }
  }
  finish();
  return mailboxes;
}

bool hasAddress(std::string_view mailbox) {
  if (const size_t open = mailbox.rfind('<'); open != mailbox.npos && mailbox.ends_with('>')) {
    mailbox = mailbox.substr(open + 1, mailbox.size() - open - 2);
  }
  const auto halves = platform::split(mailbox, '@');
  return halves.size() == 2 && !halves[0].empty() && !halves[1].empty() &&
         mailbox.find_first_of(" \t\r\n<>") == mailbox.npos;
}

void checkWorkflow(const std::optional<ustrel::CURL>& file, Errors& findings) {
  const std::string path = file ? file->getFileSystemPath().value_or("") : "";
  if (path.empty()) {
    findings.push_back(finding(Finding::NoWorkflow, "NoWorkflowMsg"));
  } else if (!platform::fileExists(path)) {
    findings.push_back(finding(Finding::WorkflowMissing, "WorkflowMissingMsg", path));
  }
}

}  // namespace

const CFieldTable& CEmailJobAction::fields() {
  static const CFieldTable table = fieldsOf<Self, CJobAction>()
                                       .field("sendTo", &Self::sendTo)
                                       .field("sendFrom", &Self::sendFrom)
                                       .field("subject", &Self::subject)
                                       .field("content", &Self::content);
  return table;
}

void CEmailJobAction::stripIdentity() {
  sendTo.reset();
  sendFrom.reset();
}

void CEmailJobAction::check(const IJobRequest&, Errors& findings) {
  if (mailboxesIn(sendTo).empty()) {
    findings.push_back(finding(Finding::NoRecipient, "EmailHasNoRecipientMsg"));
  }
  for (const CStringRef& list : {sendTo, sendFrom}) {
    for (const std::string& mailbox : mailboxesIn(list)) {
      if (hasAddress(mailbox)) continue;
      findings.push_back(finding(Finding::InvalidAddress, "EmailAddressInvalidMsg", mailbox));
    }
  }
}

const CFieldTable& CVODJobAction::fields() {
  static const CFieldTable table = fieldsOf<Self, CJobAction>()
                                       .field("outputFormat", &Self::outputFormat)
                                       .field("outputURL", &Self::outputURL)
                                       .field("targetDuration", &Self::targetDuration)
                                       .field("includesReadMe", &Self::includesReadMe);
  return table;
}

void CVODJobAction::check(const IJobRequest&, Errors& findings) {
  checkOutputFolder(*this, outputURL, findings);
  if (targetDuration < 1) {
    findings.push_back(
        finding(Finding::InvalidSegmentDuration, "SegmentDurationInvalidMsg", targetDuration));
  }
  if (outputFormat != OutputFormat::TransportStream &&
      outputFormat != OutputFormat::FragmentedMP4) {
    findings.push_back(finding(Finding::UnknownSegmentFormat, "SegmentFormatUnknownMsg"));
  }
}

const CFieldTable& COpenJobAction::fields() {
  static const CFieldTable table = fieldsOf<Self, CJobAction>()
                                       .field("applicationName", &Self::applicationName)
                                       .field("bundleIdentifier", &Self::bundleIdentifier);
  return table;
}

CStringRef COpenJobAction::defaultApplicationNameFor(const Strings& extensions) {
  CStringRef common;
  for (const std::string& extension : extensions) {
    CStringRef name = workspace()->defaultApplicationName(extension);
    if (name && common && name != common) return std::nullopt;
    if (name) common = std::move(name);
  }
  return common;
}

bool COpenJobAction::usesDefaultApplication() const {
  return applicationName.value_or("").empty() && bundleIdentifier.value_or("").empty();
}

void COpenJobAction::useDefaultApplication() {
  applicationName.reset();
  bundleIdentifier.reset();
}

void COpenJobAction::check(const IJobRequest& job, Errors& findings) {
  extensions_.clear();
  for (const auto& target : job.requestTargets()) {
    std::string extension = target->destinationURL.pathExtension();
    if (!extension.empty()) extensions_.push_back(std::move(extension));
  }
  const std::string identifier = bundleIdentifier.value_or("");
  if (!identifier.empty() && !workspace()->pathOfApplication(identifier)) {
    findings.push_back(finding(Finding::ApplicationNotFound, "ApplicationNotFoundMsg",
                               applicationName.value_or(identifier)));
  }
}

const CFieldTable& CChainlyJobAction::fields() {
  static const CFieldTable table = fieldsOf<Self, CJobAction>()
                                       .field("fileURL", &Self::fileURL_)
                                       .field("isWorkflow", &Self::isWorkflow_);
  return table;
}

void CChainlyJobAction::setFileURL(std::optional<ustrel::CURL> url, bool isWorkflow) {
  isWorkflow_ = url && isWorkflow;
  fileURL_ = std::move(url);
}

void CChainlyJobAction::check(const IJobRequest&, Errors& findings) {
  checkWorkflow(fileURL_, findings);
}

const CFieldTable& CSonvexJobAction::fields() {
  static const CFieldTable table = fieldsOf<Self, CJobAction>()
                                       .field("title", &Self::title)
                                       .field("playlistName", &Self::playlistName);
  return table;
}

void CSonvexJobAction::check(const IJobRequest& job, Errors& findings) {
  const auto targets = job.requestTargets();
  for (const auto& target : targets) {
    if (target->writesVideo() || target->writesAudio()) return;
  }
  // A job without any target reports that itself.
  if (!targets.empty()) {
    findings.push_back(finding(Finding::NoMediaOutput, "ActionNeedsMediaMsg", name()));
  }
}

const CFieldTable& CMuxingJobAction::fields() {
  static const CFieldTable table = fieldsOf<Self, CJobAction>();
  return table;
}

const CFieldTable& COpenJobActionBatch::fields() {
  static const CFieldTable table = fieldsOf<Self, CJobActionBatch>();
  return table;
}

const CFieldTable& CChainlyJobActionBatch::fields() {
  static const CFieldTable table =
      fieldsOf<Self, CJobActionBatch>().field("fileURL", &Self::fileURL);
  return table;
}

void CChainlyJobActionBatch::check(const IJobRequestBatch&, Errors& findings) const {
  checkWorkflow(fileURL, findings);
}

}  // namespace dulvar
