/*
 * Gives each kind of filter element an object through which its value is read and written. A
 * parameter stores no value: it finds the engine through its filter and addresses the element by
 * key, so the filter must be alive for a read or write to work. Reads fall back to a neutral value
 * when the engine fails, and writes go through the shared write helper, which also tells the
 * filter. The view parameter differs: it lets the host's editor change a copy of the filter and
 * swaps the copy into the setting once the editor closes.
 */
#include <algorithm>

#include <tramoui/encoder_settings/camera_log.h>
#include <tramoui/engine/tramo/filters/filter.h>
#include <tramoui/engine/ustrel/media/video_utilities.h>
#include <tramoui/platform/run_loop.h>
#include <tramoui/settings/filter_parameters.h>
#include <tramoui/settings/setting.h>

namespace tramoui {

using namespace platform;

using tramo::IFilter;
using Text = KRFilterParameter::Text;

// The switch has no default, so a number outside the known types falls through to null, and the
// caller skips that element.
const Class* KRFilterParameterClassFromFilterElementType(int32_t type) {
  using Type = tramo::FilterElementType;
  switch (static_cast<Type>(type)) {
    case Type::Bound: return &KRBoundFilterParameter::classInfo();
    case Type::Boolean: return &KRBooleanFilterParameter::classInfo();
    case Type::Group: return &KRGroupFilterParameter::classInfo();
    case Type::Color: return &KRColorFilterParameter::classInfo();
    case Type::File: return &KRFileFilterParameter::classInfo();
    case Type::Text: return &KRTextFilterParameter::classInfo();
    case Type::Number: return &KRNumberFilterParameter::classInfo();
    case Type::Font: return &KRFontFilterParameter::classInfo();
    case Type::View: return &KRViewFilterParameter::classInfo();
  }
  return nullptr;
}

const Class& KRFilterParameter::classInfo() {
  static const Class info = describe<Self, Object>("KRFilterParameter")
                                .property("filter", &Self::filter, &Self::setFilter)
                                .property("key", &Self::key, &Self::setKey)
                                .property("displayName", &Self::displayName);
  return info;
}

// The filter and the key are set before prepare runs, because an override may already query the
// engine with both. If prepare fails, the half-built parameter is dropped and null is returned.
std::shared_ptr<KRFilterParameter> KRFilterParameter::make(const Class& parameterClass,
                                                           const std::shared_ptr<KRFilter>& filter,
                                                           const std::string& key) {
  auto parameter = parameterClass.construct<KRFilterParameter>();
  parameter->filter_ = filter;
  parameter->key_ = key;
  return guarded({parameter.get(), "initWithFilter"}, [&] { parameter->prepare(); }) ? parameter
                                                                                     : nullptr;
}

Text KRFilterParameter::displayName() const {
  return guarded(this, std::nullopt, [&] { return engine()->displayName(key_); });
}

KRFilter::EngineRef KRFilterParameter::engine() const {
  const auto owner = filter();
  return owner ? owner->filterRef() : nullptr;
}

// The notice for the property is opened before the engine is touched. The owner is held in a
// local, so the filter stays alive until it has been told, and it is told only when the write
// succeeded. The operation names the caller in the guard's report.
void KRFilterParameter::write(std::string_view property, const std::function<void(IFilter&)>& write,
                              const char* operation) {
  const auto change = changing(property);
  const auto owner = filter();
  if (guarded({this, operation}, [&] { write(*engine()); })) owner->didChangeFilterParameter();
}

const Class& KRBoundFilterParameter::classInfo() {
  static const Class info = describe<Self, KRFilterParameter>("KRBoundFilterParameter")
                                .property("value", &Self::value, &Self::setValue)
                                .property("minValue", &Self::minValue)
                                .property("increment", &Self::increment)
                                .property("maxValue", &Self::maxValue);
  return info;
}

// Zero is also the answer when the read fails, so it does not prove that the engine holds a zero.
// The same goes for the three limits below.
double KRBoundFilterParameter::value() const {
  return guarded(this, 0.0, [&] { return engine()->bound(key()).value; });
}

void KRBoundFilterParameter::setValue(double value) {
  write("value", [&](IFilter& filter) { filter.setBound(key(), value); });
}

double KRBoundFilterParameter::minValue() const {
  return guarded(this, 0.0, [&] { return engine()->bound(key()).minimum; });
}

double KRBoundFilterParameter::increment() const {
  return guarded(this, 0.0, [&] { return engine()->bound(key()).increment; });
}

double KRBoundFilterParameter::maxValue() const {
  return guarded(this, 0.0, [&] { return engine()->bound(key()).maximum; });
}

const Class& KRBooleanFilterParameter::classInfo() {
  static const Class info = describe<Self, KRFilterParameter>("KRBooleanFilterParameter")
                                .property("value", &Self::value, &Self::setValue);
  return info;
}

bool KRBooleanFilterParameter::value() const {
  return guarded(this, false, [&] { return engine()->flag(key()); });
}

void KRBooleanFilterParameter::setValue(bool value) {
  write("value", [&](IFilter& filter) { filter.setFlag(key(), value); });
}

const Class& KRGroupFilterItem::classInfo() {
  static const Class info = describe<Self, Object>("KRGroupFilterItem")
                                .property("key", &Self::key, &Self::setKey)
                                .property("name", &Self::name, &Self::setName);
  return info;
}

std::shared_ptr<KRGroupFilterItem> KRGroupFilterItem::initWithKey(Text key, Text name) {
  auto item = construct<KRGroupFilterItem>();
  item->key_ = std::move(key);
  item->name_ = std::move(name);
  return item;
}

const Class& KRGroupFilterParameter::classInfo() {
  static const Class info =
      describe<Self, KRFilterParameter>("KRGroupFilterParameter")
          .property("items", &Self::items, &Self::setItems)
          .property("selectedItem", &Self::selectedItem, &Self::setSelectedItem);
  return info;
}

// The choices are read once, when make builds the parameter; selectedItem later hands out these
// same objects.
void KRGroupFilterParameter::prepare() {
  for (const auto& [choice, name] : engine()->choices(key())) {
    items_.push_back(KRGroupFilterItem::initWithKey(choice, name));
  }
}

KRGroupFilterParameter::Item KRGroupFilterParameter::selectedItem() const {
  const Text choice = guarded(this, std::nullopt, [&] { return engine()->stringValue(key()); });
  const auto found = std::ranges::find(items_, choice, &KRGroupFilterItem::key);
  // The test of the choice matters: after a failed read it is null and would match an item without
  // a key. A stored key that fits no item also gives null.
  return choice && found != items_.end() ? *found : nullptr;
}

// No item, or an item without a key, is stored as empty text.
void KRGroupFilterParameter::setSelectedItem(const Item& item) {
  write("selectedItem", [&](IFilter& filter) {
    filter.setStringValue(key(), item ? item->key().value_or("") : "");
  });
}

const Class& KRColorFilterParameter::classInfo() {
  static const Class info = describe<Self, KRFilterParameter>("KRColorFilterParameter")
                                .property("color", &Self::color, &Self::setColor);
  return info;
}

std::optional<Color> KRColorFilterParameter::color() const {
  return guarded(this, std::nullopt, [&] { return engine()->color(key()); });
}

void KRColorFilterParameter::setColor(const std::optional<Color>& color) {
  Color opaque = color.value_or(Color());
  // The engine is given opaque colors only: alpha 0.5 is stored as 1, and a missing color becomes
  // an opaque default one.
  opaque.alpha = 1;
  write("color", [&](IFilter& filter) { filter.setColor(key(), opaque); });
}

const Class& KRFileFilterParameter::classInfo() {
  static const Class info = describe<Self, KRFilterParameter>("KRFileFilterParameter")
                                .property("URL", &Self::URL, &Self::setURL)
                                .property("label", &Self::label)
                                .property("supportedFileTypes", &Self::supportedFileTypes);
  return info;
}

std::optional<platform::URL> KRFileFilterParameter::URL() const {
  const platform::URL url = guarded(this, {}, [&] { return engine()->fileURL(key()); });
  // An empty URL and a failed read both come out as no URL.
  return url ? std::optional(url) : std::nullopt;
}

// The job resource is not a plain string value but a part of the filter that may not exist yet, so
// it is created on first use. It keeps its location unescaped: "a%20b.mov" is stored as "a b.mov"
// there, while under other keys the text stays escaped.
void KRFileFilterParameter::setURL(const std::optional<platform::URL>& url) {
  const std::string text = url ? url->string() : "";
  write("URL", [&](IFilter& filter) {
    if (key() != IFilter::kJobResourceKey) return filter.setStringValue(key(), text);
    if (!filter.jobResource) filter.jobResource.emplace();
    filter.jobResource->url = percentDecode(text);
  });
}

// A job resource brings its own label, and there is none until the resource exists. Other files
// are labelled with the filter's interface name.
Text KRFileFilterParameter::label() const {
  return guarded(this, std::nullopt, [&] {
    const auto filter = engine();
    if (key() != IFilter::kJobResourceKey) return filter->stringValue(IFilter::kUIName);
    return filter->jobResource ? filter->jobResource->label : std::nullopt;
  });
}

Strings KRFileFilterParameter::supportedFileTypes() const {
  return guarded(this, {}, [&] {
    if (engine()->typeName() == IFilter::kCustomLUTFilter) {
      return KRCameraLog::allowedLUTFileTypes();
    }
    Strings types = ustrel::CVideoUtilities::CopySupportedImageFileExtensions();
    types.insert(types.end(), {"'MooV'", "mov", "anvn", "ipr"});
    return types;
  });
}

bool KRFileFilterParameter::isValidURLParameter(Error* error) const {
  return guarded(this, false, [&] { return engine()->hasValidFiles(error); });
}

const Class& KRTextFilterParameter::classInfo() {
  static const Class info = describe<Self, KRFilterParameter>("KRTextFilterParameter")
                                .property("value", &Self::value, &Self::setValue);
  return info;
}

Text KRTextFilterParameter::value() const {
  return guarded(this, std::nullopt, [&] { return engine()->stringValue(key()); });
}

void KRTextFilterParameter::setValue(const Text& value) {
  write("value", [&](IFilter& filter) { filter.setStringValue(key(), value.value_or("")); });
}

const Class& KRNumberFilterParameter::classInfo() {
  static const Class info = describe<Self, KRFilterParameter>("KRNumberFilterParameter")
                                .property("value", &Self::value, &Self::setValue)
                                .property("units", &Self::units);
  return info;
}

Text KRNumberFilterParameter::value() const {
  return guarded(this, std::nullopt, [&] { return engine()->stringValue(key()); });
}

// Text is stored as typed, and a number is first turned into text, since the engine keeps both as
// a string. Anything else is not written, but the notice opened at the top covers that path too.
void KRNumberFilterParameter::setValue(const Value& value) {
  const auto change = changing("value");
  if (!value.isNumber() && !value.string()) return;
  const std::string text = value.string() ? *value.string() : realToString(value.as<double>());
  write("value", [&](IFilter& filter) { filter.setStringValue(key(), text); });
}

Text KRNumberFilterParameter::units() const {
  return guarded(this, std::nullopt, [&] { return engine()->units(key()); });
}

const Class& KRFontFilterParameter::classInfo() {
  static const Class info = describe<Self, KRFilterParameter>("KRFontFilterParameter")
                                .property("fontName", &Self::fontName, &Self::restoreFontName)
                                .property("pointSize", &Self::pointSize, &Self::restorePointSize);
  return info;
}

// An engine font with an empty name is reported as "Helvetica", without storing that. A failed
// read stays null, so the two cases can be told apart.
Text KRFontFilterParameter::fontName() const {
  const Text name = guarded(this, std::nullopt, [&] { return engine()->font(key()).name; });
  return name == "" ? "Helvetica" : name;
}

double KRFontFilterParameter::pointSize() const {
  return guarded(this, 0.0, [&] {
    const double size = engine()->font(key()).size;
    // A stored size of 0 means that none was chosen and reads as 24, while 12 stays 12. The 0.0
    // above is left for a failed read.
    return size == 0 ? 24 : size;
  });
}

// Name and size go to the engine in one call, so the setting hears of one edit. The outer notice
// covers the name and the one inside write covers the size.
void KRFontFilterParameter::setFontName(const std::string& name, double pointSize) {
  const auto change = changing("fontName");
  write("pointSize", [&](IFilter& filter) { filter.setFont(key(), {name, pointSize}); });
}

const Class& KRViewFilterParameter::classInfo() {
  static const Class info = describe<Self, KRFilterParameter>("KRViewFilterParameter");
  return info;
}

// The window observers hold a plain pointer to this object, so they must be gone before it is.
KRViewFilterParameter::~KRViewFilterParameter() {
  releaseController();
}

// Does nothing while an editor is open. The editor works on a copy, so the setting's filter stays
// as it was until releaseController swaps the two. A missing editor is thrown as an error, so that
// the guard handles it like an engine failure and no window is opened.
void KRViewFilterParameter::showOptions() {
  if (controller_) return;
  guarded(this, [&] {
    const auto edited = ustrel::copyOf(*engine());
    const std::string className = edited->optionsControllerClassName(key());
    controller_ = HostServices::shared().get<FilterOptionsRegistry>()->initWithFilter(
        className, edited, key());
    if (!controller_) throw ustrel::CException("the host has no editor named " + className);
    modifiedFilter_ = KRFilter::initWithFilterRef(edited);
  });
  // This reference keeps the controller alive while a modal editor is still inside
  // showAudioOptions, even if releaseController has already cleared the member.
  const auto controller = controller_;
  if (!controller) return;

  // Before the window shows, since a modal editor closes before it returns.
  const ObjectRef window = controller->audioOptionsWindow();
  // Losing the key status ends the editing just as closing the window does.
  for (const char* name : {kWindowDidResignKeyNotification, kWindowWillCloseNotification}) {
    windowObservations_.push_back(NotificationCenter::defaultCenter().addObserver(
        name, window, [this](const Notification& notification) { willClose(notification); }));
  }
  controller->showAudioOptions();
}

void KRViewFilterParameter::willClose(const Notification& notification) {
  if (!controller_ || notification.object != controller_->audioOptionsWindow()) return;
  // Cleared at once, so that the second of the two notifications does not post another release.
  windowObservations_.clear();
  // The controller is released in a later turn, because its window is still sending this
  // notification. The weak reference lets a parameter that is gone by then be skipped.
  RunLoop::main().post([parameter = weakly(this)] {
    if (const auto self = parameter.lock()) self->releaseController();
  });
}

void KRViewFilterParameter::releaseController() {
  if (!controller_) return;
  windowObservations_.clear();
  // Cleared before the setting is touched, so that a nested call returns at the top and the swap
  // happens once.
  controller_ = nullptr;
  const auto modified = std::exchange(modifiedFilter_, nullptr);

  // Held here, because the setting is about to let go of the filter and with it of this parameter.
  const auto original = filter();
  const auto setting = original ? original->setting() : nullptr;
  if (!setting || !modified) return;
  const auto& filters = setting->audioFilters();
  const auto index = static_cast<size_t>(std::ranges::find(filters, original) - filters.begin());
  // A filter that is no longer among the setting's audio filters has no place to swap, and the
  // edited copy is dropped.
  if (index == filters.size()) return;
  // Inserting first keeps the position filled throughout. With A, B, C and an edited copy M of B,
  // the index is 1: the insertion gives A, M, B, C, and removing at 2 takes out B.
  setting->insertObjectInAudioFiltersAtIndex(modified, index);
  setting->removeObjectFromAudioFiltersAtIndex(index + 1);
}

}  // namespace tramoui
