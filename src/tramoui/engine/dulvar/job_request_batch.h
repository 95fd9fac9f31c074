#pragma once

#include <tramoui/engine/dulvar/job_request.h>

namespace dulvar {

class IJobActionBatch;

/// What a host submits to the transcoding service: the jobs, and who may work on them.
class IJobRequestBatch : public ustrel::IXMLObject {
  TRAMO_XML_OBJECT(IJobRequestBatch)

 public:
  using Ref = ustrel::CSharedObjectRef<IJobRequestBatch>;
  using RequestRef = ustrel::CSharedObjectRef<IJobRequest>;
  /// Makes a job from its element. The classes of jobs belong to the libraries above this one.
  using RequestReader = RequestRef (*)(const ustrel::XMLElement&);

  enum class Type : int32_t { StoreProduction = 1, IMFProduction = 2, Batch = 3, WatchFolders = 4 };

  /// A computer that may share the work.
  class IServiceHost : public ustrel::IXMLObject {
    TRAMO_XML_OBJECT(IServiceHost)

   public:
    static ustrel::CSharedObjectRef<IServiceHost> New(ustrel::CStringRef name,
                                                      ustrel::CStringRef identifier,
                                                      ustrel::CStringRef password);

    ustrel::CStringRef name;
    ustrel::CStringRef identifier;
    /// In memory only.
    ustrel::CStringRef password;
  };

  static Ref New(std::string name);
  static Ref NewFromXMLString(std::string_view document, RequestReader readRequest);
  /// The text of `toXMLString(form)`, handed to `out` in pieces, with one job's tree at a time.
  /// Answers false once `out` takes no more.
  bool writeXMLString(const platform::ByteSink& out,
                      ustrel::XMLForm form = ustrel::XMLForm::Stored) const;
  /// A batch with an identifier of its own. Its jobs keep theirs, and so their dependencies.
  Ref clone(RequestReader readRequest) const;

  const std::string& batchID() const { return batchID_; }

  const std::vector<RequestRef>& jobRequests() const { return requests_; }
  /// A job without an owner gets the batch's.
  void insertJobRequest(const RequestRef& request, size_t index);
  void removeJobRequest(size_t index);
  void replaceJobRequest(size_t index, const RequestRef& request);
  /// Leaves the batch empty.
  std::vector<RequestRef> takeJobRequests();

  Type type = Type::Batch;
  ustrel::CStringRef name;
  ustrel::CStringRef description;
  ustrel::CStringRef localizedNameKey;
  ustrel::CStringRef localizedDescriptionKey;
  ustrel::CStringRef ownerID;
  ustrel::CStringRef ownerUserName;
  ustrel::CStringRef iconFileName;
  /// In seconds since 1970; 0 before submission.
  int64_t submissionTime = 0;
  bool usesDefaultDestination = false;

  ustrel::CSharedObjectRef<IJobActionBatch> jobActionBatch;
  /// The share of the batch's progress that the action stands for.
  double jobActionBatchProgressWeight = 0;

  ustrel::CStringRef sharingFavoriteName;
  ustrel::CStringRef sharingFavoriteID;
  std::vector<ustrel::CSharedObjectRef<IServiceHost>> serviceHosts;
  bool useLocalServices = true;
  bool manageFileSharing = true;

 private:
  static Ref read(const ustrel::XMLElement& element, RequestReader readRequest);

  std::string batchID_;
  std::vector<RequestRef> requests_;
};

}  // namespace dulvar
