#pragma once

#include <tramoui/engine/tramo/marker.h>
#include <tramoui/engine/tramo/media_extended.h>

namespace tramo {

/// Readers of markers; docs/markers.md describes the files. Each appends to a list, or throws,
/// saying what is wrong and where, and leaves the list as it was.
struct MarkerListImport {
  /// Where times land, in the source's own time code and at its rate.
  struct Offset {
    /// What time zero stands for.
    CTimeCode origin;
    /// The source's first frame, from which markers count.
    CTimeCode mediaStart;
  };

  /// Which of a media's own markers to read.
  static constexpr uint32_t kEditingMarkers = ustrel::fourCharCode("kgit");
  static constexpr uint32_t kChapters = ustrel::fourCharCode("name");

  static void MarkersFromMediaRef(const CMedia& media, const CTimeCode& origin, CMarkerList& list,
                                  uint32_t selection);
  /// A time and a name on each line.
  static void MarkersFromOzvtxtFile(const CURL& file, const Offset& offset, CMarkerList& list);
  /// XML with a `chapters` element.
  static void MarkersFromSonvex(const CURL& file, const Offset& offset, CMarkerList& list);
  /// XML with `marker` elements.
  static void MarkersFromMedia(const CURL& file, const Offset& offset, CMarkerList& list);

  /// Which of the two XML readers a file is for.
  static bool holdsChapters(const CURL& file);
};

}  // namespace tramo
