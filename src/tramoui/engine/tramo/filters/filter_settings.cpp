/*
 * Holds the filter set as XML and builds filter objects from it on demand. Reading and replacing
 * share one test, tryToBuild(), so what filters() leaves out is just what setFilters() keeps.
 */
#include <tramoui/engine/tramo/filters/filter_settings.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {
namespace {

CSharedObjectRef<IFilter> tryToBuild(const XMLElement& element) {
  if (element.name() != IFilter::kImageFilter && element.name() != IFilter::kAudioFilter) return {};
  try {
    return IFilter::NewFromXML(element);
  } catch (const CException&) {
    return {};
  }
}

}  // namespace

const CFieldTable& CFilterSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self>(IFilter::kFilterSet);
  return table;
}

CFilterSettings::Filters CFilterSettings::filters() const {
  const XMLElement set = toXML();
  Filters filters;
  for (const XMLElement& element : set.children()) {
    if (auto filter = tryToBuild(element)) filters.push_back(std::move(filter));
  }
  return filters;
}

void CFilterSettings::setFilters(const Filters& filters) {
  XMLElement set = toXML();
  // The new filters go in front of whatever stays. If X cannot be built, setting C on a set of A,
  // X, B leaves C, X.
  std::erase_if(set.children(), [](const XMLElement& element) { return !!tryToBuild(element); });
  auto place = set.children().begin();
  // Inserting can invalidate iterators, so the place is taken anew from each result; the step past
  // it keeps the order.
  for (const auto& filter : filters) place = set.children().insert(place, filter->toXML()) + 1;
  readXML(set);
}

}  // namespace tramo
