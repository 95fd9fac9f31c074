#pragma once

#include <tramoui/engine/dulvar/actions/simple_actions.h>
#include <tramoui/job_actions/job_action.h>
#include <tramoui/job_actions/job_action_batch.h>

/// The actions that only pass their values to the engine.
namespace tramoui {

/// Sends a message when the job is done. After a failure of the engine its getters answer "".
class eMailJobAction : public JobAction {
  TRAMO_JOB_ACTION_OF_KIND(eMailJobAction, dulvar::CEmailJobAction)

 public:
  Text sendTo() const;
  void setSendTo(const Text& addresses);
  Text sendFrom() const;
  void setSendFrom(const Text& address);
  Text subject() const;
  void setSubject(const Text& subject);
  Text content() const;
  void setContent(const Text& content);

 protected:
  eMailJobAction() = default;
};

/// Builds an HLS video-on-demand package from the outputs.
class VODJobAction : public JobAction {
  TRAMO_JOB_ACTION_OF_KIND(VODJobAction, dulvar::CVODJobAction)

 public:
  using OutputFormat = dulvar::CVODJobAction::OutputFormat;

  bool jobActionPrefersSizePrunedSettings() const override { return true; }

  OutputFormat outputFormat() const;
  void setOutputFormat(OutputFormat format);
  /// The folder that receives the package.
  std::optional<URL> outputURL() const override;
  void setOutputURL(const std::optional<URL>& url) override;
  /// Of one segment, in seconds.
  int64_t targetDuration() const;
  void setTargetDuration(int64_t seconds);
  bool includesReadMe() const;
  void setIncludesReadMe(bool includes);

 protected:
  VODJobAction() = default;
};

/// Opens the outputs with an application.
class OpenJobAction : public JobAction {
  TRAMO_JOB_ACTION_OF_KIND(OpenJobAction, dulvar::COpenJobAction)

 public:
  static Text defaultApplicationNameForFilenameExtensions(const Strings& extensions);

  Text applicationName() const;
  void setApplicationName(const Text& name);
  Text bundleIdentifier() const;
  void setBundleIdentifier(const Text& identifier);

  /// Known once the job has validated.
  Text defaultApplicationName() const;
  bool usesDefaultApplication() const;
  void useDefaultApplication();

 protected:
  OpenJobAction() = default;
};

/// Runs a workflow on the outputs.
class ChainlyJobAction : public JobAction {
  TRAMO_JOB_ACTION_OF_KIND(ChainlyJobAction, dulvar::CChainlyJobAction)

 public:
  std::optional<URL> workflowURL() const;
  void setWorkflowURL(const std::optional<URL>& url);
  bool isWorkflow() const;

 protected:
  ChainlyJobAction() = default;
};

/// Opens all outputs of the batch.
class OpenJobActionBatch : public JobActionBatch {
  TRAMO_JOB_ACTION_BATCH_OF_KIND(OpenJobActionBatch, dulvar::COpenJobActionBatch)

 protected:
  OpenJobActionBatch() = default;
};

/// Runs a workflow once on all outputs of the batch.
class ChainlyJobActionBatch : public JobActionBatch {
  TRAMO_JOB_ACTION_BATCH_OF_KIND(ChainlyJobActionBatch, dulvar::CChainlyJobActionBatch)

 public:
  std::optional<URL> workflowURL() const;
  void setWorkflowURL(const std::optional<URL>& url);

 protected:
  ChainlyJobActionBatch() = default;
};

}  // namespace tramoui
