/*
 * Wraps an engine filter and builds a parameter object for each of its elements that has a
 * parameter class. The engine filter holds the enabled state and the parameter values, while the
 * kind, the name and the parameter list are read once, when the wrapper is made. Parameters report
 * their edits to didChangeFilterParameter, which passes them on to the setting if there is one.
 */
#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/engine/tramo/filters/filter.h>
#include <tramoui/settings/filter.h>
#include <tramoui/settings/filter_parameters.h>
#include <tramoui/settings/setting.h>

namespace tramoui {

using namespace platform;

using tramo::IFilter;

const Class& KRFilter::classInfo() {
  static const Class info =
      describe<Self, EngineWrapper>("KRFilter")
          .property("kind", &Self::kind, &Self::setKind)
          .property("filterName", &Self::filterName, &Self::setFilterName)
          .property("displayName", &Self::displayName)
          .property("isEnabled", &Self::isEnabled, &Self::setEnabled)
          .property("isPassThroughEnabled", &Self::isPassThroughEnabled)
          .property("parameters", &Self::parameters, &Self::setParameters)
          .property("setting", &Self::setting, &Self::setSetting)
          .affectedBy("isPassThroughEnabled", {"setting.encoderSettings.videoPassThroughEnabled",
                                               "setting.encoderSettings.audioPassThroughEnabled"});
  return info;
}

// The guard encloses the whole loop, so a failure midway ends the reading and returns the filters
// gathered so far. Entries that cannot be wrapped are skipped.
KRFilter::List KRFilter::catalog(std::string_view elementName) {
  List filters;
  guarded(classInfo(), [&] {
    const ustrel::CXMLService all(IFilter::getAllFiltersAsXMLString());
    const XMLElement& set = ustrel::CXMLService::requiredChild(all, IFilter::kFilterSet);
    for (const XMLElement* element : set.childrenNamed(elementName)) {
      if (auto filter = initWithFilterRef(IFilter::NewFromXML(*element))) {
        filters.push_back(std::move(filter));
      }
    }
  });
  return filters;
}

const KRFilter::List& KRFilter::imageFilters() {
  // Allocated once and never freed, so that the shared filters are not destroyed during process
  // exit.
  static const List& filters = *new List(catalog(IFilter::kImageFilter));
  return filters;
}

const KRFilter::List& KRFilter::audioFilters() {
  static const List& filters = *new List(catalog(IFilter::kAudioFilter));
  return filters;
}

std::shared_ptr<KRFilter> KRFilter::initWithFilterRef(const EngineRef& engine) {
  auto filter = construct<KRFilter>();
  filter->setEngineRef(engine);
  const bool isRead = guarded(filter.get(), [&] {
    filter->kind_ = engine->toXML().child(IFilter::kImageFilter) ? Kind::Image : Kind::Audio;
    filter->filterName_ = engine->typeName();
    for (const tramo::CFilterElement& element : engine->elements()) {
      const Class* parameterClass =
          KRFilterParameterClassFromFilterElementType(underlying(element.type));
      // Element types without a parameter class are left out, and the filter stays usable.
      if (!parameterClass) continue;
      auto parameter = KRFilterParameter::make(*parameterClass, filter, std::string(element.key));
      if (!parameter) continue;
      // A filter with an editor of its own is edited there alone.
      const bool isView = element.type == tramo::FilterElementType::View;
      // Parameters gathered before the view are dropped and the break skips those after it: bound,
      // view, number leaves just the view.
      if (isView) filter->parameters_.clear();
      filter->parameters_.push_back(std::move(parameter));
      if (isView) break;
    }
  });
  return isRead ? filter : nullptr;
}

// The engine filter is copied as well, so edits to the copy do not reach the original.
std::shared_ptr<KRFilter> KRFilter::copy() const {
  return guarded(this, nullptr, [&] { return initWithFilterRef(ustrel::copyOf(*filterRef())); });
}

KRFilter::EngineRef KRFilter::filterRef() const {
  return engineRef<IFilter>();
}

void KRFilter::setFilterName(std::optional<std::string> name) {
  assign("filterName", filterName_, std::move(name));
}

std::optional<std::string> KRFilter::displayName() const {
  return read(std::nullopt, [](const IFilter& filter) { return filter.displayName(); });
}

std::string KRFilter::description() const {
  return debugDescription() + " " + displayName().value_or("");
}

bool KRFilter::isEnabled() const {
  return stored(&IFilter::isEnabled, true);
}

void KRFilter::setEnabled(bool isEnabled) {
  const auto change = changing("isEnabled");
  // The setting hears of the change only if the engine took it.
  if (write([&](IFilter& filter) { filter.isEnabled = isEnabled; })) didChangeFilterParameter();
}

// A filter outside a setting has no encoder to ask, so it counts as not passed through.
bool KRFilter::isPassThroughEnabled() const {
  const auto owner = setting();
  if (!owner) return false;
  const auto encoder = owner->encoderSettings();
  return kind_ == Kind::Audio ? encoder->audioPassThroughEnabled()
                              : encoder->videoPassThroughEnabled();
}

void KRFilter::setParameters(Parameters parameters) {
  assign("parameters", parameters_, std::move(parameters));
}

// The setting is held weakly, so a filter may outlive it; edits then reach the engine filter
// alone.
void KRFilter::didChangeFilterParameter() {
  if (const auto owner = setting()) owner->didChangeFilter(retain(this));
}

}  // namespace tramoui
