#include <tramoui/engine/dulvar/actions/findings.h>
#include <tramoui/engine/dulvar/actions/package_actions.h>
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>

namespace dulvar {

using ustrel::CFieldTable;
using ustrel::fieldsOf;

Errors CPackageAction::validate(const IJobRequestBatch& batch) const {
  const std::string package = implicitTargetOutputURL ? implicitTargetOutputURL->path() : "";
  if (!isImplicitTargetOutput || package.empty() || platform::fileExists(package)) {
    return CJobActionBatch::validate(batch);
  }
  Errors findings;
  checkOutputFolder(*this, platform::URL::fileURL(platform::deletingLastPathComponent(package)),
                    findings);
  return findings;
}

const CFieldTable& CIMFPackageAction::fields() {
  static const CFieldTable table = fieldsOf<Self, CPackageAction>()
                                       .field("filename", &Self::filename)
                                       .field("contentOriginator", &Self::contentOriginator)
                                       .field("contentTitle", &Self::contentTitle)
                                       .field("contentKind", &Self::contentKind)
                                       .field("allowSegmentation", &Self::allowSegmentation)
                                       .field("sourceInFrame", &Self::sourceInFrame)
                                       .field("sourceOutFrame", &Self::sourceOutFrame)
                                       .field("sourceFrameRate", &Self::sourceFrameRate)
                                       .field("transcodeFrameRate", &Self::transcodeFrameRate)
                                       .field("hasTimeCode", &Self::hasTimeCode)
                                       .field("startTimeCodeFrame", &Self::startTimeCodeFrame)
                                       .field("dropFrame", &Self::isDropFrame)
                                       .field("estimatedSize", &Self::estimatedSize)
                                       .field("outputs", &Self::outputs);
  return table;
}

const CFieldTable& CSonvexStorePackageAction::fields() {
  static const CFieldTable table =
      fieldsOf<Self, CPackageAction>()
          .field("packageType", &Self::packageType)
          .field("shortname", &Self::shortname)
          .field("vendorID", &Self::vendorID)
          .field("title", &Self::title)
          .field("createSDRFromDolbyVision", &Self::createSDRFromDVMetadata);
  return table;
}

}  // namespace dulvar
