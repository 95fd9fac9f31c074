#pragma once

#include <tramoui/engine/tramo/filters/filter.h>

namespace tramo {

/// A setting's filters, as the children of a filter-set element. They are kept as XML, so that one
/// of a kind this engine does not know is passed on.
class CFilterSettings : public IXMLObject {
  TRAMO_XML_OBJECT(CFilterSettings)

 public:
  using Filters = std::vector<CSharedObjectRef<IFilter>>;

  /// New objects for the filters that can be built, in order.
  Filters filters() const;
  /// Puts these in place of all that can be built.
  void setFilters(const Filters& filters);
};

}  // namespace tramo
