/*
 * Keeps a filter's parameters as text by key and turns them into numbers, flags, colours, fonts
 * and files on access. The typed getters and setters go through element(), which checks key and
 * type against the filter's description, and end in the map of values_. That map holds just what
 * was set or read; stringValue() falls back on the description's initial value. description_
 * starts out null, so a filter is usable only after New() or didReadXML() has pointed it at a
 * description.
 */
#include <algorithm>
#include <cmath>

#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/filters/filter.h>
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/platform/files.h>

namespace tramo {
namespace {

using platform::localizedString;
using platform::realToString;
using Type = FilterElementType;

// Reads text from outside leniently: with the range 0 to 1, "7" gives 1. NaN needs its own case,
// because each comparison with it is false and std::clamp would hand it back.
double numberIn(std::string_view text, double minimum, double maximum) {
  const double number = platform::leadingReal(text);
  return std::isnan(number) ? minimum : std::clamp(number, minimum, maximum);
}

}  // namespace

const CFieldTable& IFilter::JobResource::fields() {
  static const CFieldTable table = ustrel::fieldsOf<JobResource>(kJobResourceKey)
                                       .field(kJobResourceURLAttributeKey, &JobResource::url)
                                       .field(kUIName, &JobResource::label);
  return table;
}

const CFieldTable& IFilter::Values::fields() {
  static const CFieldTable table =
      ustrel::fieldsOf<Values>("values").field("parameter", &Values::byKey);
  return table;
}

const CFieldTable& IFilter::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self>("filter")
                                       .field(kFilterName, &Self::name_)
                                       .field("enabled", &Self::isEnabled)
                                       .field(kJobResourceKey, &Self::jobResource);
  return table;
}

// The element of the values repeats the filter's kind, which so outlasts any renaming of the root.
const CFieldTable& IImageFilter::fields() {
  static const CFieldTable table =
      ustrel::fieldsOf<Self, IFilter>(kImageFilter).field(kImageFilter, &Self::values_);
  return table;
}

const CFieldTable& IAudioFilter::fields() {
  static const CFieldTable table =
      ustrel::fieldsOf<Self, IFilter>(kAudioFilter).field(kAudioFilter, &Self::values_);
  return table;
}

// New() stores no values, so the filters written here carry no parameter texts, only what their
// other fields hold.
std::string IFilter::getAllFiltersAsXMLString() {
  XMLElement document("filterCatalog");
  XMLElement& set = document.addChild(kFilterSet);
  for (const auto& description : CFilterDescription::catalog()) {
    set.addChild(New(description)->toXML());
  }
  return document.toString();
}

// Keeps a pointer to the description, not a copy. Initial values are not written to values_; they
// are looked up on each read.
CSharedObjectRef<IFilter> IFilter::New(const CFilterDescription& description) {
  CSharedObjectRef<IFilter> filter = makeRef<IImageFilter>();
  if (description.isAudio) filter = makeRef<IAudioFilter>();
  filter->description_ = &description;
  filter->name_ = description.name;
  for (const CFilterElement& element : description.elements) {
    // Presence of the job resource marks a filter that needs one; its url stays empty until a file
    // is chosen.
    if (element.key == kJobResourceKey) filter->jobResource.emplace();
  }
  return filter;
}

CSharedObjectRef<IFilter> IFilter::NewFromXML(const XMLElement& element) {
  CSharedObjectRef<IFilter> filter = makeRef<IAudioFilter>();
  // The child that holds the values decides the class, not the name of the root. An element
  // without an imageFilter child is taken for an audio filter.
  if (element.child(kImageFilter)) filter = makeRef<IImageFilter>();
  filter->readXML(element);
  return filter;
}

// The XML decides the kind here too: given an audio filter, this returns an IAudioFilter.
CSharedObjectRef<IFilter> IImageFilter::New(std::string_view xml) {
  return NewFromXML(ustrel::CXMLService(xml));
}

CSharedObjectRef<IFilter> IAudioFilter::New(std::string_view xml) {
  return NewFromXML(ustrel::CXMLService(xml));
}

void IFilter::didReadXML() {
  const auto catalog = CFilterDescription::catalog();
  // The name is the only link between saved XML and the catalog, so a renamed kind can no longer
  // be read. The pointer taken below stays valid because the catalog is never freed.
  const auto found = std::ranges::find(catalog, name_, &CFilterDescription::name);
  if (found == catalog.end()) {
    throw CException("there is no filter named \"" + name_ + "\"", CException::Type::BadInput);
  }
  description_ = &*found;
}

// With nullopt for the type, a parameter of any type will do. The result refers into the
// description, not into this filter.
const CFilterElement& IFilter::element(std::string_view key, std::optional<Type> type) const {
  const auto found = std::ranges::find(elements(), key, &CFilterElement::key);
  if (found == elements().end() || (type && found->type != type)) {
    throw CException(name_ + " has no such parameter as \"" + std::string(key) + "\"");
  }
  return *found;
}

// A stored text wins even when it is empty; only a missing one falls back on the initial value. In
// a new filter "opacity" gives "1", while "font", which has no initial value, gives nothing.
CStringRef IFilter::stringValue(std::string_view key) const {
  if (const auto stored = values_.byKey.find(key); stored != values_.byKey.end()) {
    return stored->second;
  }
  const auto found = std::ranges::find(elements(), key, &CFilterElement::key);
  if (found == elements().end() || found->initialValue.empty()) return std::nullopt;
  return std::string(found->initialValue);
}

// Checks the key but not the value: a bound set to "900" is stored like that and brought into
// range when bound() reads it.
void IFilter::setStringValue(std::string_view key, std::string value) {
  values_.byKey[std::string(element(key, std::nullopt).key)] = std::move(value);
}

std::string IFilter::text(std::string_view key, Type type) const {
  return stringValue(element(key, type).key).value_or("");
}

void IFilter::setText(std::string_view key, Type type, std::string text) {
  setStringValue(element(key, type).key, std::move(text));
}

std::string IFilter::displayName() const {
  return localizedString(name_);
}

std::string IFilter::displayName(std::string_view key) const {
  return localizedString("FilterParameter_" + std::string(element(key, std::nullopt).key));
}

// The value is clamped but not rounded to the increment. For "gamma", which runs from 0.1 to 4, a
// stored "9" reads as 4.
IFilter::Bound IFilter::bound(std::string_view key) const {
  const CFilterElement& limits = element(key, Type::Bound);
  return {limits.minimum, limits.increment, limits.maximum,
          numberIn(text(key, Type::Bound), limits.minimum, limits.maximum)};
}

void IFilter::setBound(std::string_view key, double value) {
  // Clamping would let NaN through to the XML, so it is turned away first. Infinities are fine and
  // end at a bound.
  if (std::isnan(value)) {
    throw CException("a parameter must be a number", CException::Type::BadInput);
  }
  const Bound limits = bound(key);
  setText(key, Type::Bound, realToString(std::clamp(value, limits.minimum, limits.maximum)));
}

bool IFilter::flag(std::string_view key) const {
  // Only the exact text "yes" is true; "no", a missing value and anything else are false.
  return text(key, Type::Boolean) == "yes";
}

void IFilter::setFlag(std::string_view key, bool value) {
  setText(key, Type::Boolean, value ? "yes" : "no");
}

platform::Color IFilter::color(std::string_view key) const {
  const std::string stored = text(key, Type::Color);
  auto parts = platform::split(stored, ' ');
  // Missing parts become 1 and surplus ones are dropped, so "0.5 0 0" is a dark red with an alpha
  // of 1. Each part is then held between 0 and 1, which setColor() does not do.
  parts.resize(4, "1");
  return {numberIn(parts[0], 0, 1), numberIn(parts[1], 0, 1), numberIn(parts[2], 0, 1),
          numberIn(parts[3], 0, 1)};
}

void IFilter::setColor(std::string_view key, const platform::Color& color) {
  Strings parts;
  for (const double part : {color.red, color.green, color.blue, color.alpha}) {
    parts.push_back(realToString(part));
  }
  setText(key, Type::Color, platform::join(parts, " "));
}

// The text is the size, a blank and the name. It is cut at the first blank, since a name may have
// blanks of its own: "24 Some Sans" gives 24 and "Some Sans". Text without a blank counts as no
// font chosen.
IFilter::Font IFilter::font(std::string_view key) const {
  const std::string stored = text(key, Type::Font);
  const size_t blank = stored.find(' ');
  if (blank == stored.npos) return {};
  return {stored.substr(blank + 1), numberIn(stored, 0, HUGE_VAL)};
}

void IFilter::setFont(std::string_view key, const Font& font) {
  setText(key, Type::Font, realToString(font.size) + " " + font.name);
}

CStringRef IFilter::units(std::string_view key) const {
  const std::string_view units = element(key, Type::Number).units;
  return units.empty() ? CStringRef() : localizedString(units);
}

std::map<std::string, std::string> IFilter::choices(std::string_view key) const {
  std::map<std::string, std::string> names;
  // The map sorts by key, so the order in which the catalog lists the choices is lost.
  for (const std::string_view choice : element(key, Type::Group).choices) {
    names.emplace(choice, localizedString("FilterChoice_" + std::string(choice)));
  }
  return names;
}

std::string IFilter::optionsControllerClassName(std::string_view key) const {
  // Taken from the description and not from stringValue(), so a value stored in the XML cannot
  // change the class.
  return std::string(element(key, Type::View).initialValue);
}

CURL IFilter::fileURL(std::string_view key) const {
  // The job resource lives in its own member, not among the values; any other key must be a
  // parameter of type File.
  if (key != kJobResourceKey) return CURL(text(key, Type::File));
  const std::string location = jobResource ? jobResource->url.value_or("") : "";
  if (location.empty()) return {};
  // The location is not escaped, so a "?" in a file name would otherwise begin a query. Without a
  // scheme it is a plain path, and the file URL is then made from the unescaped text.
  CURL url(ustrel::CString::escapeString(location, " ?;&"));
  return url.scheme().empty() ? CURL(platform::URL::fileURL(location)) : url;
}

// Stops at the first file that fails. Only the job resource is required; another file parameter,
// such as "matteImage", may stay empty but must be a readable regular file once it is named.
bool IFilter::hasValidFiles(platform::Error* error) const {
  for (const CFilterElement& element : elements()) {
    if (element.type != Type::File) continue;
    const std::string path = fileURL(element.key).path();
    if (path.empty() && element.key == kJobResourceKey) {
      return fail(error,
                  finding(Finding::FilterFileNotChosen, "FilterFileNotChosenMsg", displayName()));
    }
    if (!path.empty() && !(platform::isRegularFile(path) && platform::isReadable(path))) {
      return fail(error, finding(Finding::FilterFileUnreadable, "FilterFileUnreadableMsg",
                                 displayName(), path));
    }
  }
  return true;
}

}  // namespace tramo
