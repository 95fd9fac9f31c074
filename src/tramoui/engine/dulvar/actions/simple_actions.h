#pragma once

#include <tramoui/engine/dulvar/job_action.h>
#include <tramoui/engine/dulvar/job_action_batch.h>

namespace dulvar {

/// Sends the outputs in a message.
class CEmailJobAction : public CJobAction {
  TRAMO_ACTION_KIND(CEmailJobAction, "email", "EmailJobActionName")

 public:
  void stripIdentity() override;

  /// Addresses between commas or semicolons, each perhaps as "Name <address>".
  CStringRef sendTo;
  CStringRef sendFrom;
  CStringRef subject;
  CStringRef content;

 private:
  void check(const IJobRequest& job, Errors& findings) override;
};

/// Cuts the outputs into the segments and playlists of an HLS package.
class CVODJobAction : public CJobAction {
  TRAMO_ACTION_KIND(CVODJobAction, "vod", "VODJobActionName")

 public:
  enum class OutputFormat : int32_t { TransportStream = 0, FragmentedMP4 = 1 };

  OutputFormat outputFormat = OutputFormat::TransportStream;
  /// The folder that receives the package.
  std::optional<ustrel::CURL> outputURL;
  /// Of one segment, in seconds.
  int32_t targetDuration = 10;
  bool includesReadMe = true;

 private:
  void check(const IJobRequest& job, Errors& findings) override;
};

/// Opens the outputs with an application.
class COpenJobAction : public CJobAction {
  TRAMO_ACTION_KIND(COpenJobAction, "open", "OpenJobActionName")

 public:
  /// The application that opens files with any of these extensions, if they agree on one.
  static CStringRef defaultApplicationNameFor(const platform::Strings& extensions);

  /// For the outputs of the job that was last validated.
  CStringRef defaultApplicationName() const { return defaultApplicationNameFor(extensions_); }
  bool usesDefaultApplication() const;
  void useDefaultApplication();

  CStringRef applicationName;
  CStringRef bundleIdentifier;

 private:
  void check(const IJobRequest& job, Errors& findings) override;

  platform::Strings extensions_;
};

/// Runs a workflow on the outputs.
class CChainlyJobAction : public CJobAction {
  TRAMO_ACTION_KIND(CChainlyJobAction, "chainly", "ChainlyJobActionName")

 public:
  void setFileURL(std::optional<ustrel::CURL> url, bool isWorkflow);
  const std::optional<ustrel::CURL>& fileURL() const { return fileURL_; }
  /// Otherwise the file is a program to run.
  bool isWorkflow() const { return isWorkflow_; }

 private:
  void check(const IJobRequest& job, Errors& findings) override;

  std::optional<ustrel::CURL> fileURL_;
  bool isWorkflow_ = false;
};

/// Adds the outputs to the library of the media-store application.
class CSonvexJobAction : public CJobAction {
  TRAMO_ACTION_KIND(CSonvexJobAction, "sonvex", "SonvexJobActionName")

 public:
  CStringRef title;
  /// Without one, the outputs are in no playlist.
  CStringRef playlistName;

 private:
  void check(const IJobRequest& job, Errors& findings) override;
};

/// Joins a job's video output and its audio output in one file.
class CMuxingJobAction : public CJobAction {
  TRAMO_ACTION_KIND(CMuxingJobAction, "muxing", "MuxingJobActionName")

 public:
  bool requiresVideo() const override { return true; }
  bool requiresAudio() const override { return true; }

 private:
  void check(const IJobRequest&, Errors&) override {}
};

/// Opens every output of the batch with its default application.
class COpenJobActionBatch : public CJobActionBatch {
  TRAMO_ACTION_KIND(COpenJobActionBatch, "openBatch", "OpenJobActionName")
};

/// Runs a workflow once on all outputs of the batch.
class CChainlyJobActionBatch : public CJobActionBatch {
  TRAMO_ACTION_KIND(CChainlyJobActionBatch, "chainlyBatch", "ChainlyJobActionName")

 public:
  std::optional<ustrel::CURL> fileURL;

 private:
  void check(const IJobRequestBatch& batch, Errors& findings) const override;
};

}  // namespace dulvar
