#pragma once

#include <tramoui/engine/dulvar/job_action_batch.h>
#include <tramoui/engine/ustrel/rate.h>

namespace dulvar {

/// Gathers the outputs of a batch in a package: the folder `implicitTargetOutputURL`, which it
/// makes if need be.
class CPackageAction : public CJobActionBatch {
 public:
  Errors validate(const IJobRequestBatch& batch) const override;

 protected:
  CPackageAction() { isImplicitTargetOutput = true; }
};

class CIMFPackageAction : public CPackageAction {
  TRAMO_ACTION_KIND(CIMFPackageAction, "imfPackage", "IMFPackageActionName")

 public:
  CStringRef filename;
  CStringRef contentOriginator;
  CStringRef contentTitle;
  CStringRef contentKind;
  bool allowSegmentation = true;

  // Of the main video, to which the composition is cut.
  uint32_t sourceInFrame = 0;
  uint32_t sourceOutFrame = 0;
  ustrel::CFrameRate sourceFrameRate;
  ustrel::CFrameRate transcodeFrameRate;
  bool hasTimeCode = true;
  int64_t startTimeCodeFrame = 0;
  bool isDropFrame = false;

  // For people to read.
  CStringRef estimatedSize;
  CStringRef outputs;
};

class CSonvexStorePackageAction : public CPackageAction {
  TRAMO_ACTION_KIND(CSonvexStorePackageAction, "sonvexStorePackage", "SonvexStorePackageActionName")

 public:
  int64_t packageType = 0;
  CStringRef shortname;
  CStringRef vendorID;
  CStringRef title;
  bool createSDRFromDVMetadata = false;
};

}  // namespace dulvar
