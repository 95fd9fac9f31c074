#pragma once

#include <span>

#include <tramoui/engine/dulvar/action.h>

namespace dulvar {

class IJobRequestBatch;

/// What happens once to the outputs of a whole batch.
class IJobActionBatch : public CAction {
  TRAMO_XML_OBJECT(IJobActionBatch)

 public:
  /// Every kind that this version has, in the order of its table.
  static std::span<const std::string_view> Kinds();
  // Each answers an empty handle for a kind that this version does not have. Bad XML throws.
  static CSharedObjectRef<IJobActionBatch> New(std::string_view kind);
  static CSharedObjectRef<IJobActionBatch> NewFromXML(const ustrel::XMLElement& element);
  static CSharedObjectRef<IJobActionBatch> NewFromXMLString(std::string_view document);

  virtual Errors validate(const IJobRequestBatch& batch) const = 0;

  /// Whether every target is written to `implicitTargetOutputURL`, in place of its own folder.
  bool isImplicitTargetOutput = false;
  std::optional<ustrel::CURL> implicitTargetOutputURL;
};

/// The base of the concrete batch actions, which add their own checks in `check`.
class CJobActionBatch : public IJobActionBatch {
 public:
  Errors validate(const IJobRequestBatch& batch) const override;

 protected:
  virtual void check(const IJobRequestBatch& /*batch*/, Errors& /*findings*/) const {}
};

}  // namespace dulvar
