#pragma once

#include <span>

#include <tramoui/engine/dulvar/action.h>

namespace dulvar {

class IJobRequest;

/// What happens to the outputs of one job.
class IJobAction : public CAction {
  TRAMO_XML_OBJECT(IJobAction)

 public:
  /// Every kind that this version has, in the order of its table.
  static std::span<const std::string_view> Kinds();
  // Each answers an empty handle for a kind that this version does not have. Bad XML throws.
  static CSharedObjectRef<IJobAction> New(std::string_view kind);
  static CSharedObjectRef<IJobAction> NewFromXML(const ustrel::XMLElement& element);
  static CSharedObjectRef<IJobAction> NewFromXMLString(std::string_view document);

  virtual bool requiresVideo() const { return false; }
  virtual bool requiresAudio() const { return false; }
  virtual bool requiresCaptionsSidecarFile() const { return false; }

  /// Called for an action that is made by name, which starts from what the user chose last.
  virtual void takeDefaults() {}
  /// Called when a stored job comes into use: the action finds again what its XML does not hold.
  virtual void prepare() {}
  /// What is wrong with the job's outputs for this action.
  virtual Errors validateInputs(const IJobRequest& job) const = 0;
  /// That, and what is wrong with the action itself. The action may learn from the job.
  virtual Errors validate(const IJobRequest& job) = 0;

  /// The number of jobs that the action covers.
  int32_t jobCount = 1;
  /// Whether the job's sources are yet to arrive. The job says so before it validates.
  bool isWatchFolder = false;
};

/// The base of the concrete actions, which add their own checks in `check`.
class CJobAction : public IJobAction {
 public:
  enum class Validation { WillFail = 0, MayFail = 1 };

  static Validation validationFromErrorCode(int64_t code) {
    return code <= 0 ? Validation::MayFail : Validation::WillFail;
  }

  Errors validateInputs(const IJobRequest& job) const override;
  Errors validate(const IJobRequest& job) override;

 protected:
  virtual void check(const IJobRequest& job, Errors& findings) = 0;
};

}  // namespace dulvar
