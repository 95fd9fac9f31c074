/*
 * Manages the markers of a job's source and its poster frame. Setting, importing and copying
 * markers all go through replaceMarkers, to which they pass only a function that builds the new
 * list. The poster frame is stored as a time code in the source info; an invalid time code means
 * there is none, which the frame-based methods express as kInvalidPosterFrame.
 */
#include <algorithm>

#include <tramoui/engine/tramo/marker_list_import.h>
#include <tramoui/jobs/job_rules.h>
#include <tramoui/jobs/marker.h>
#include <tramoui/jobs/source_access.h>
#include <tramoui/platform/path.h>

namespace tramoui {

using namespace platform;

namespace {

using namespace source_access;
using tramo::CMarkerList;
using tramo::MarkerListImport;

bool areEqual(const TramoJob::Markers& a, const TramoJob::Markers& b) {
  return std::ranges::equal(a, b, [](const auto& first, const auto& second) {
    return first.first == second.first && Value(first.second) == Value(second.second);
  });
}

MarkerListImport::Offset importOffset(const CJob& job) {
  CTimeCode start = job.inPoint();
  start.setFromCMTime(CMediaExtended::New(job.sourceURL)->startTimeCode().getCMTime());
  // The media's first frame and the job's in point are added in the wider type and then saturated,
  // so the sum cannot overflow. A media start of 86400 and an in point of 48 give 86448.
  const Wide origin = Wide{start.frameNumber()} + job.inPoint().frameNumber();
  return {start.atFrame(saturate<int64_t>(origin)), start};
}

}  // namespace

void TramoJob::describeMarkers(ClassBuilder<TramoJob>& table) {
  table.property("markers", &Self::markers, &Self::setMarkersByKey)
      .property("posterFrame", &Self::posterFrame, &Self::setPosterFrame)
      .property("hasPosterFrame", &Self::hasPosterFrame)
      .property("posterTimeCode", &Self::posterTimeCode, &Self::setPosterTimeCode)
      .affectedBy({"markers", "posterTimeCode"}, {"sourceURL"})
      .affectedBy("hasPosterFrame", {"posterFrame"});
}

// Returns copies keyed by frame, so editing one does not alter the job. If two markers share a
// frame, the later one in the list wins.
TramoJob::Markers TramoJob::markers() const {
  Markers markers;
  guarded(this, [&] {
    for (const tramo::CMarkerRef& marker : jobRef()->getSourceMarkers()) {
      const auto copy = KRMarker::initWithMarkerRef(ustrel::copyOf(*marker));
      markers[copy->frame()] = copy;
    }
  });
  return markers;
}

// Builds the list within the write, from the job being written, and reports the marker input only
// when the write succeeded.
bool TramoJob::replaceMarkers(const std::function<CMarkerList(const CJob&)>& makeList,
                              const char* operation) {
  const auto change = changing("markers");
  const bool isStored = write([&](CJob& job) { job.setSourceMarkers(makeList(job)); }, operation);
  if (isStored) inputsDidChange({JobInput::Markers});
  return isStored;
}

void TramoJob::setMarkers(const Markers& markers) {
  if (areEqual(markers, this->markers())) return;
  replaceMarkers([&](const CJob&) {
    CMarkerList list;
    for (const auto& [frame, marker] : markers) {
      // Empty entries are dropped. The map's frame is not used, so a marker's position comes from
      // its own engine marker.
      if (marker && marker->markerRef()) list.push_back(marker->markerRef());
    }
    return list;
  });
}

void TramoJob::setMarkersByKey(const Value& markers) {
  setMarkers(markers.as<Markers>());
}

bool TramoJob::addMarkersFrom(const std::string& path) {
  return replaceMarkers([&](const CJob& job) {
    const CURL file = URL::fileURL(path);
    const std::string extension = pathExtension(path);
    const MarkerListImport::Offset offset = importOffset(job);
    // Starting from the present markers makes an import add to them. An extension not handled
    // below leaves the list as it was.
    CMarkerList list = job.getSourceMarkers();
    if (extension == "chp" || extension == "txt") {
      MarkerListImport::MarkersFromOzvtxtFile(file, offset, list);
    } else if (extension == "xml" && MarkerListImport::holdsChapters(file)) {
      MarkerListImport::MarkersFromSonvex(file, offset, list);
    } else if (extension == "xml") {
      MarkerListImport::MarkersFromMedia(file, offset, list);
    }
    return list;
  });
}

// Replaces this job's markers instead of merging, and does nothing without a source job.
void TramoJob::copyMarkersFromJob(const Ref& job) {
  if (!job) return;
  replaceMarkers([&](const CJob&) {
    const uint64_t in = job->inFrame();
    const uint64_t out = job->outFrame();
    CMarkerList list;
    for (const tramo::CMarkerRef& marker : job->jobRef()->getSourceMarkers()) {
      const auto frame = static_cast<uint64_t>(marker->time.frameNumber());
      // Both ends of the range count. With in 100 and out 200, a marker at 150 moves to 50 and one
      // at 200 to 100, while 201 is left out.
      if (frame < in || frame > out) continue;
      // Only the time moves: the image frame stays as it is.
      list.push_back(ustrel::copyOf(*marker));
      list.back()->time.setFrameNumber(static_cast<int64_t>(frame - in));
    }
    return list;
  });
}

// A source job that is missing or has no poster frame clears this one's too.
void TramoJob::copyPosterFrameFromJob(const Ref& job) {
  if (!job || !job->hasPosterFrame()) return clearPosterFrame();
  const auto frame = static_cast<uint64_t>(job->posterFrame());
  const bool isInside = job->inFrame() <= frame && frame <= job->outFrame();
  // Rebased to the source job's in point: frame 130 with in point 100 becomes 30. A frame outside
  // the range results in no poster frame.
  setPosterFrame(isInside ? static_cast<int64_t>(frame - job->inFrame()) : kInvalidPosterFrame);
}

int64_t TramoJob::posterFrame() const {
  return hasPosterFrame() ? jobRef()->sourceInfo()->posterFrame.frameNumber() : kInvalidPosterFrame;
}

void TramoJob::setPosterFrame(int64_t frame) {
  if (frame == posterFrame()) return;
  const auto change = changing("posterFrame");
  // An empty time code is invalid, which is how hasPosterFrame sees that the frame was cleared.
  jobRef()->sourceInfo()->posterFrame =
      frame == kInvalidPosterFrame ? CTimeCode() : jobRef()->timeOfFrame(frame);
}

bool TramoJob::hasPosterFrame() const {
  return jobRef()->sourceInfo()->posterFrame.isValid();
}

std::optional<ZQTimecode> TramoJob::posterTimeCode() const {
  return tramo::ProTimeCode_FromCTimeCode(jobRef()->sourceInfo()->posterFrame);
}

void TramoJob::setPosterTimeCode(const std::optional<ZQTimecode>& timeCode) {
  // Clearing a poster frame that is not set ends here, before any change is announced.
  if (!timeCode && !guarded(this, true, [this] { return hasPosterFrame(); })) return;
  const auto change = changing("posterTimeCode");
  writeInfo(*this, [&](CSourceInfo& info) {
    info.posterFrame = timeCode ? tramo::ProTimeCodeToCTimeCode(*timeCode) : CTimeCode();
  });
}

}  // namespace tramoui
