/*
 * Describes frame sizes and edges to the ustrel framework, through tables that pair each member
 * with a name.
 */
#include <tramoui/engine/tramo/base.h>
#include <tramoui/engine/tramo/encoders/video_types.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {

const CFieldTable& FrameSize::fields() {
  // The static table is built on the first call, once even if several threads arrive together, and
  // later calls return the same one.
  static const CFieldTable table = ustrel::fieldsOf<FrameSize>("size")
                                       .field("width", &FrameSize::width)
                                       .field("height", &FrameSize::height);
  return table;
}

const CFieldTable& Edges::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Edges>("edges")
                                       .field("top", &Edges::top)
                                       .field("left", &Edges::left)
                                       .field("bottom", &Edges::bottom)
                                       .field("right", &Edges::right);
  return table;
}

}  // namespace tramo
