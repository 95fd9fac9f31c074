/*
 * Holds a transcoding job and maps it to and from XML. New() and didReadXML() both supply a
 * CSourceInfo, so callers can use sourceInfo() without testing for null. The in and out points
 * drive the frame arithmetic, and targets keep the order in which they were inserted.
 */
#include <algorithm>

#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/job_target.h>
#include <tramoui/engine/tramo/marker.h>
#include <tramoui/engine/tramo/source_info.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {

const CFieldTable& CJob::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, IJobRequest>()
                                       .field("type", &Self::type)
                                       .field("in", &Self::in_)
                                       .field("out", &Self::out_)
                                       .field("closedCaptionFile", &Self::closeCaptionFile_)
                                       .field("generateCaptionFiles", &Self::generateCaptionFiles_)
                                       .field("sourceInfo", &Self::sourceInfo_)
                                       .field("marker", &Self::markers_)
                                       .field("target", &Self::targets_);
  return table;
}

void CJob::didReadXML() {
  IJobRequest::didReadXML();
  // XML may lack the source info; blank info takes its place.
  if (!sourceInfo_) sourceInfo_ = makeRef<CSourceInfo>();
}

CSharedObjectRef<CJob> CJob::New(std::string name) {
  auto job = makeRef<CJob>();
  job->renewUniqueID();
  job->name = std::move(name);
  job->sourceInfo_ = makeRef<CSourceInfo>();
  return job;
}

CSharedObjectRef<dulvar::IJobRequest> CJob::ReadRequest(const XMLElement& element) {
  return ustrel::newFromXML<CJob>(element);
}

CSharedObjectRef<CJob> CJob::clone() const {
  auto copy = ustrel::copyOf(*this);
  copy->renewUniqueID();
  // The targets were copied along with the job, not through their own clone(), so each still needs
  // its new identifier and its chaining flag cleared.
  for (const auto& target : copy->targets_) target->becomeCopy();
  return copy;
}

void CJob::setSourceInfo(const CSharedObjectRef<CSourceInfo>& info) {
  check(info.get());
  sourceInfo_ = info;
}

void CJob::getSourceInOutPoints(CTimeCode& in, CTimeCode& out) const {
  in = in_;
  out = out_;
}

void CJob::setSourceInOutPoints(const CTimeCode& in, const CTimeCode& out) {
  in_ = in;
  out_ = out;
}

CTimeCode CJob::timeOfFrame(int64_t frame) const {
  // Without a valid in point there is no rate to take, so 30 frames a second stands in and the
  // frame number is kept.
  return in_.isValid() ? in_.atFrame(frame) : CTimeCode({30, 1}, false, frame);
}

CTimeCode CJob::encodedDuration() const {
  // Both points are inclusive, hence the 1: from 10 to 19 is 10 frames. The wide type keeps the
  // subtraction from overflowing. An out point before the in point, as 5 against 10, gives -4,
  // which becomes 0.
  const platform::Wide frames =
      platform::Wide{outPoint().frameNumber()} - inPoint().frameNumber() + 1;
  return inPoint().atFrame(std::max<int64_t>(0, saturate<int64_t>(frames)));
}

std::vector<CSharedObjectRef<dulvar::IRequestTarget>> CJob::requestTargets() const {
  return {targets_.begin(), targets_.end()};
}

void CJob::insertTarget(const CSharedObjectRef<CJobTarget>& target, size_t index) {
  check(target.get());
  // An index equal to the size is allowed and appends.
  if (index > targets_.size()) throw CException("the job has no such place for a target");
  targets_.insert(targets_.begin() + static_cast<ptrdiff_t>(index), target);
}

void CJob::removeTarget(const CSharedObjectRef<CJobTarget>& target) {
  // A target that is not in the job is ignored.
  std::erase(targets_, target);
}

CJob::Targets CJob::takeTargets() {
  return std::exchange(targets_, {});
}

}  // namespace tramo
