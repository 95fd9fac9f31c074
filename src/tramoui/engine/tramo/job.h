#pragma once

#include <tramoui/engine/dulvar/job_request.h>
#include <tramoui/engine/tramo/base.h>
#include <tramoui/engine/tramo/job_type.h>

namespace tramo {

class CJobTarget;
class CMarker;
class CSourceInfo;
struct CSourceDescription;

struct ITramoTranscoder {
  /// The kind of service that works on these jobs.
  static constexpr char kServiceKind[] = "com.velnor.tramo.transcoder";
};

/// A transcoding job: the source, what is known about it, the part to encode, and the targets.
class CJob : public dulvar::IJobRequest {
  TRAMO_XML_OBJECT(CJob)

 public:
  using Markers = std::vector<CSharedObjectRef<CMarker>>;
  using Targets = std::vector<CSharedObjectRef<CJobTarget>>;

  static CSharedObjectRef<CJob> New(std::string name);
  /// How a batch reads its jobs.
  static CSharedObjectRef<dulvar::IJobRequest> ReadRequest(const XMLElement& element);
  /// An independent job. It and its targets have identifiers of their own.
  CSharedObjectRef<CJob> clone() const;

  /// Never empty.
  const CSharedObjectRef<CSourceInfo>& sourceInfo() const { return sourceInfo_; }
  void setSourceInfo(const CSharedObjectRef<CSourceInfo>& info);

  /// Counted from the start of the media, and both inclusive.
  void getSourceInOutPoints(CTimeCode& in, CTimeCode& out) const;
  void setSourceInOutPoints(const CTimeCode& in, const CTimeCode& out);
  const CTimeCode& inPoint() const { return in_; }
  const CTimeCode& outPoint() const { return out_; }
  CTimeCode encodedDuration() const override;
  /// At the source's rate; while that is not known, at a nominal one, so that the frame is kept.
  CTimeCode timeOfFrame(int64_t frame) const;
  /// What encoder settings adapt to, described anew on each call. While it stays the same, it is
  /// the same object, which the settings of all the targets share.
  std::shared_ptr<const CSourceDescription> sourceDescription() const;

  const Markers& getSourceMarkers() const { return markers_; }
  void setSourceMarkers(Markers markers) { markers_ = std::move(markers); }

  const CURL& sourceCloseCaptionFile() const { return closeCaptionFile_; }
  void setSourceCloseCaptionFile(CURL file) { closeCaptionFile_ = std::move(file); }
  /// Whether captions go to files of their own rather than into the outputs.
  bool generateCaptionFiles() const { return generateCaptionFiles_; }
  void setGenerateCaptionFiles(bool generates) { generateCaptionFiles_ = generates; }

  const Targets& targets() const { return targets_; }
  std::vector<CSharedObjectRef<dulvar::IRequestTarget>> requestTargets() const override;
  void insertTarget(const CSharedObjectRef<CJobTarget>& target, size_t index);
  void removeTarget(const CSharedObjectRef<CJobTarget>& target);
  /// Leaves the job without targets.
  Targets takeTargets();

  JobType type = JobType::Ordinary;
  /// Whether a model object has taken this job as its own. It is no part of the XML.
  bool isWrapped = false;

 private:
  void didReadXML() override;

  CSharedObjectRef<CSourceInfo> sourceInfo_;
  CTimeCode in_;
  CTimeCode out_;
  Markers markers_;
  CURL closeCaptionFile_;
  bool generateCaptionFiles_ = false;
  Targets targets_;
  mutable std::shared_ptr<const CSourceDescription> description_;
};

}  // namespace tramo
