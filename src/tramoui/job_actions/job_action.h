#pragma once

#include <tramoui/engine/dulvar/job_action.h>
#include <tramoui/job_actions/action_wrapper.h>

/// Opens the body of every job-action class.
#define TRAMO_JOB_ACTION(Name) TRAMO_ACTION_WRAPPER(Name, initWithJobActionRef)

/// The same for the class that belongs to one engine class.
#define TRAMO_JOB_ACTION_OF_KIND(Name, Engine)                              \
  TRAMO_JOB_ACTION(Name)                                                    \
 public:                                                                    \
  using EngineKind = Engine;                                                \
  static std::shared_ptr<Name> init() {                                     \
    return initWithJobActionRef(::dulvar::IJobAction::New(Engine::Kind())); \
  }                                                                         \
  static std::optional<std::string> classDisplayName() {                    \
    return engineName<Engine>();                                            \
  }                                                                         \
                                                                            \
 private:

namespace tramoui {

class BlurayJobAction;
class ChainlyJobAction;
class CNNiReportJobAction;
class DVDJobAction;
class eMailJobAction;
class FacebookJobAction;
class OpenJobAction;
class SinaWeiboJobAction;
class SonvexJobAction;
class TramoJob;
class TudouJobAction;
class VimeoJobAction;
class VODJobAction;
class YoukuJobAction;
class YouTubeJobAction;

/// Values that only some actions have. The others answer nothing and ignore what is set.
class JAOptional {
 public:
  using Text = std::optional<std::string>;

  virtual Text title() const { return {}; }
  virtual void setTitle(const Text&) {}
  /// An action that has one answers it as its `description`.
  virtual void setDescription(const Text&) {}
  virtual Text keywords() const { return {}; }
  virtual void setKeywords(const Text&) {}
  virtual Text tags() const { return {}; }
  virtual void setTags(const Text&) {}
  /// An action whose categories are numbers hides these two.
  Text category() const { return categoryKey(); }
  void setCategory(const Text& key) { setCategoryKey(key); }
  virtual Text username() const { return {}; }
  virtual void setUsername(const Text&) {}
  virtual Text password() const { return {}; }
  virtual void setPassword(const Text&) {}
  virtual std::optional<URL> outputURL() const { return {}; }
  virtual void setOutputURL(const std::optional<URL>&) {}
  virtual void setUserAgreementInfo(const Value&) {}

 protected:
  ~JAOptional() = default;

 private:
  virtual Text categoryKey() const { return {}; }
  virtual void setCategoryKey(const Text&) {}
};

/// What happens to a job's outputs after the encode. Wrappers over one engine action share its
/// state: editing the action of a job edits the job, which validates again at `setJobAction`.
class JobAction : public ActionWrapper, public JAOptional {
 public:
  using EngineRef = CSharedObjectRef<dulvar::IJobAction>;

  TRAMO_JOB_ACTION(JobAction)

 public:
  // These answer an instance of the class of the action's kind.

  /// Without an engine action when the kind is unknown.
  static std::shared_ptr<JobAction> jobActionWithType(std::string_view kind);
  /// Null when the XML is not that of an action.
  static std::shared_ptr<JobAction> jobActionWithXML(std::string_view xml);
  static std::shared_ptr<JobAction> jobActionWithJobActionRef(const EngineRef& engine);

  // Within this class and its subclasses, the classes of these names need their namespace.
  static std::shared_ptr<tramoui::BlurayJobAction> BDJobAction();
  static std::shared_ptr<tramoui::ChainlyJobAction> ChainlyJobAction();
  static std::shared_ptr<tramoui::CNNiReportJobAction> CNNiReportJobAction();
  static std::shared_ptr<tramoui::DVDJobAction> DVDJobAction();
  static std::shared_ptr<tramoui::eMailJobAction> eMailJobAction();
  static std::shared_ptr<tramoui::FacebookJobAction> FacebookJobAction();
  static std::shared_ptr<tramoui::SonvexJobAction> MediaBrowserJobAction();
  static std::shared_ptr<JobAction> MuxingJobAction();
  static std::shared_ptr<tramoui::OpenJobAction> OpenJobAction();
  static std::shared_ptr<tramoui::SinaWeiboJobAction> SinaWeiboJobAction();
  static std::shared_ptr<tramoui::SonvexJobAction> SonvexJobAction();
  static std::shared_ptr<tramoui::TudouJobAction> TudouJobAction();
  static std::shared_ptr<tramoui::VimeoJobAction> VimeoJobAction();
  static std::shared_ptr<tramoui::VODJobAction> VODJobAction();
  static std::shared_ptr<tramoui::YoukuJobAction> YoukuJobAction();
  static std::shared_ptr<tramoui::YouTubeJobAction> YouTubeJobAction();

  static bool isActionTypeAvailable(std::string_view kind);
  /// The `name` of every action of the class; `className` is taken.
  static std::optional<std::string> classDisplayName() { return std::nullopt; }

  EngineRef jobActionRef() const { return engineRef<dulvar::IJobAction>(); }

  bool requiresVideo() const;
  bool requiresAudio() const;
  bool requiresCaptionsSidecarFile() const;
  /// Whether the outputs are passed on as they are.
  bool isMinimalProcessingAction() const;
  virtual bool jobActionPrefersSizePrunedSettings() const { return false; }

  int32_t jobCount() const;
  void setJobCount(int32_t count);
  bool doesWriteStatusToPlistFile() const;

  /// What is wrong with the job's outputs for this action.
  Errors validateInputsForJob(const TramoJob& job) const;
  /// The last word before the job is submitted.
  virtual void finalizeForJob(TramoJob& /*job*/) {}

 protected:
  JobAction() = default;

  template <class Engine>
  static std::string engineName() {
    return Engine::Name();
  }

  /// `title`, unless the action covers several jobs, each of which gets a title of its own.
  Text shownTitle(const Text& title) const;

 private:
  std::string_view archiveKey() const final { return "jobAction"; }
  ActionRef engineFromXML(std::string_view xml) const final;
  const Class& classOfKind() const final;

  bool requirement(bool (dulvar::IJobAction::*flag)() const, const char* name) const;
};

/// No kind has this class.
class MediaBrowserJobAction : public JobAction {
  TRAMO_JOB_ACTION(MediaBrowserJobAction)

 protected:
  MediaBrowserJobAction() = default;
};

/// `JobAction` itself for a kind without a class of its own.
const Class& JobActionClassFromKind(const std::optional<std::string_view>& kind);

}  // namespace tramoui
