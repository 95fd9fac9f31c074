#pragma once

#include <tramoui/engine/ustrel/time_code.h>
#include <tramoui/engine/ustrel/url.h>
#include <tramoui/engine/ustrel/xml_object.h>

/// Jobs and targets as the transcoding service and the job actions see them.
namespace dulvar {

namespace platform = tramoui::platform;

class IJobAction;

// Keys of the status information that the service sends about a batch.
inline constexpr char BatchInfoJobsKey[] = "Jobs";
inline constexpr char JobInfoTargetsKey[] = "Targets";
inline constexpr char ElementInfoUniqueIDKey[] = "UniqueID";

/// One output of a job.
class IRequestTarget : public ustrel::IXMLObject {
  TRAMO_XML_OBJECT(IRequestTarget)

 public:
  const std::string& uniqueID() const { return uniqueID_; }

  /// Empty for a target without encoder settings.
  virtual std::string_view formatName() const = 0;
  virtual bool writesVideo() const = 0;
  virtual bool writesAudio() const = 0;

  ustrel::CStringRef name;
  ustrel::CStringRef serviceKind;
  /// Empty until the target has an output.
  ustrel::CURL destinationURL;
  ustrel::CURL destinationAccessInfoURL;
  /// The same for targets whose settings are the same.
  ustrel::CStringRef destinationUniqueID;
  bool destinationIsClusterStorage = false;
  /// Whether another job takes the output as its source.
  bool resultIsChained = false;

 protected:
  void renewUniqueID() { uniqueID_ = platform::makeUUID(); }
  void didReadXML() override;

 private:
  std::string uniqueID_;
};

/// The jobs that must be done before a job can start.
class IRequestDependencyList : public ustrel::IXMLObject {
  TRAMO_XML_OBJECT(IRequestDependencyList)

 public:
  static ustrel::CSharedObjectRef<IRequestDependencyList> New();

  platform::Strings identifiers;
};

/// One source with its outputs.
class IJobRequest : public ustrel::IXMLObject {
  TRAMO_XML_OBJECT(IJobRequest)

 public:
  /// The places at which the service runs a step before or after the encode.
  struct ProcessingStages {
    static const ustrel::CFieldTable& fields();

    bool jobServiceController = false;
    bool jobRequestProcessor = false;
    bool targets = false;
    bool segments = false;
  };

  const std::string& uniqueID() const { return uniqueID_; }

  virtual std::vector<ustrel::CSharedObjectRef<IRequestTarget>> requestTargets() const = 0;
  /// Of the part of the source that is encoded; invalid while there is no source.
  virtual ustrel::CTimeCode encodedDuration() const = 0;

  ustrel::CStringRef name;
  ustrel::CStringRef description;
  ustrel::CStringRef kind;
  ustrel::CStringRef ownerID;
  ustrel::CStringRef projectHistoryID;
  ustrel::CStringRef submittingAppBundleIdentifier;
  int32_t priority = 0;
  int32_t clusterStorageSetting = 0;
  bool allowUnmanagedServices = false;
  bool copyAtSubmit = false;
  ProcessingStages preProcessing;
  ProcessingStages postProcessing;

  ustrel::CURL sourceURL;
  ustrel::CStringRef fingerPrint;
  /// Whether the source is the output of one of `dependencies`.
  bool sourceIsChained = false;
  ustrel::CSharedObjectRef<IRequestDependencyList> dependencies;
  ustrel::CSharedObjectRef<IJobAction> jobAction;

 protected:
  void renewUniqueID() { uniqueID_ = platform::makeUUID(); }
  void didReadXML() override;

 private:
  std::string uniqueID_;
};

}  // namespace dulvar
