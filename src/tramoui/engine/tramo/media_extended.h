#pragma once

#include <tramoui/engine/tramo/source_description.h>
#include <tramoui/engine/ustrel/media/media.h>

namespace tramo {

class CJob;

using ustrel::CVideoUtilities::CMedia;
using ustrel::CVideoUtilities::CMediaRef;

struct CMediaExtended {
  /// Throws when the media is missing or damaged.
  static CMediaRef New(const CURL& url) { return CMedia::open(url); }
  static void InvalidateCacheFor(const CURL& url) { CMedia::forget(url); }
};

/// What encoder settings need to know of a job. A source that will not open is
/// described as having no streams.
CSourceDescription describeSource(const CJob& job);

}  // namespace tramo
