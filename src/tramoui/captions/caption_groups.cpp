/*
 * Cuts the time line at every start and end of a caption and lists the captions on screen in each
 * piece. Captions have to come sorted by start, since the walks stop early. With A at 0–4 and B at
 * 2–6 the groups are {A}, {A, B} and {B}, cut at 2 and 4.
 */
#include <algorithm>
#include <list>

#include <tramoui/captions/caption.h>

namespace tramoui {
namespace {

struct Pending {
  MediaTime start;
  MediaTime end;
  // Points into the caller's list, which has to outlive the walk.
  const BZCaption::Ref* caption;
};

// Every walk stops at the first caption that starts too late, so that its cost is that of the
// captions on the screen.
using Remaining = std::list<Pending>;

MediaTime nextBoundary(const Remaining& remaining, MediaTime groupStart, MediaTime boundary) {
  for (const Pending& next : remaining) {
    if (next.start > groupStart) {
      boundary = std::min(boundary, next.start);
    } else if (next.end > groupStart) {
      boundary = std::min(boundary, next.end);
    }
    if (next.start > boundary) break;
  }
  return boundary;
}

BZCaption::List captionsBetween(const Remaining& remaining, MediaTime start, MediaTime end) {
  BZCaption::List group;
  for (const Pending& next : remaining) {
    // Captions that only touch the interval stay out: one starting at 2 is not in the group 0–2.
    if (std::max(start, next.start) < std::min(end, next.end)) group.push_back(*next.caption);
    if (next.start > end) break;
  }
  return group;
}

void removeEnded(Remaining& remaining, MediaTime time) {
  for (auto next = remaining.begin(); next != remaining.end() && next->start <= time;) {
    next = next->end <= time ? remaining.erase(next) : std::next(next);
  }
}

}  // namespace

std::vector<BZCaption::List> KRCaptionGroupsFromCaptions(const BZCaption::List& captions) {
  Remaining remaining;
  MediaTime latestEnd = MediaTime::zero();
  for (const BZCaption::Ref& caption : captions) {
    const TimeRange range = caption->timeRange();
    remaining.push_back({range.start, range.end(), &caption});
    latestEnd = std::max(latestEnd, remaining.back().end);
  }

  std::vector<BZCaption::List> groups;
  // A gap between captions yields an empty group.
  for (MediaTime start = remaining.empty() ? MediaTime() : remaining.front().start;
       !remaining.empty();) {
    const MediaTime boundary = nextBoundary(remaining, start, latestEnd);
    // Without progress the loop would never end. A single caption of no duration stops here and
    // gives no group.
    if (!boundary.isValid() || boundary <= start) break;
    groups.push_back(captionsBetween(remaining, start, boundary));
    start = boundary;
    removeEnded(remaining, start);
  }
  return groups;
}

}  // namespace tramoui
