/*
 * Reads settings from XML text, files, URLs and archives, and writes them back as XML or as an
 * archive. The XML and file initializers funnel into initWithUsable, which turns an engine
 * exception, or an engine object without an encoder, into an Error and a null result. Changing the
 * XML of an existing setting, whole or for one entity, ends in the one-argument setXMLData, which
 * lets the engine parse the text and then sets up the setting around it again. Writing a file also
 * records where the setting is stored and clears its modified flag.
 */
#include <algorithm>

#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/engine/dulvar/file_support.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/platform/bundle.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>
#include <tramoui/settings/setting_engine.h>
#include <tramoui/settings/setting_group.h>
#include <tramoui/settings/storage.h>

namespace tramoui {

using namespace platform;

using namespace setting_engine;
using Text = Setting::Text;

bool IsValidSettingFile(std::string_view path) {
  return Setting::isValidSettingFileExtension(pathExtension(path));
}

// A droplet is recognized by its bundle identifier; its extension plays no part.
bool IsValidDropletFile(const std::string& path) {
  const auto bundle = Bundle::open(path);
  return bundle && bundle->identifier() == KRDropletBundleIdentifier;
}

// An empty list is refused explicitly, because all_of holds for an empty range.
bool AreValidSettingFiles(const Strings& paths) {
  return !paths.empty() && std::ranges::all_of(paths, [](const std::string& path) {
    return IsValidSettingFile(path) || IsValidDropletFile(path);
  });
}

bool Setting::isValidSettingFileExtension(std::string_view extension) {
  return extension == classExtension() || extension == extension2() || extension == extension3();
}

std::shared_ptr<Setting> Setting::initWithUsable(const std::function<EngineRef()>& make,
                                                 Error* error, const char* operation) {
  try {
    // Runs inside the try block, so that an exception from parsing becomes an Error for the
    // caller.
    const EngineRef engine = make();
    // Text can parse and still give no encoder. The engine's settingTooNew then decides which of
    // the two messages is shown.
    if (engine->encoder()) return initWithSettingsRef(engine);
    fail(error, malformedData(localizedString(
                    engine->settingTooNew() ? "SettingTooNewError" : "SettingFormatUnknownMsg")));
  } catch (const ustrel::CException& exception) {
    Caller(classInfo(), operation).logFailure(exception);
    fail(error, malformedData(exception.getMessage()));
  }
  return nullptr;
}

std::shared_ptr<Setting> Setting::initWithXML(const Text& xml, Error* error) {
  // Returns without touching the error. In initWithContentsOfFile the failed read has already
  // filled it in.
  if (!xml) return nullptr;
  return initWithUsable([&] { return ustrel::newFromXMLString<Core>(*xml); }, error);
}

std::shared_ptr<Setting> Setting::initWithContentsOfFile(const std::string& path, Error* error) {
  // Collected locally, so that the path can be added before the error goes to the caller.
  Error failure;
  auto setting = initWithXML(readASCIIFile(path, &failure), &failure);
  if (setting) {
    setting->originalFileName_ = lastPathComponent(path);
    setting->setStoredAt(path);
  } else {
    fail(error, failure.with(kFilePathKey, path));
  }
  return setting;
}

std::shared_ptr<Setting> Setting::initWithContentsOfURL(const URL& url, Error* error) {
  if (url.isFileURL()) return initWithContentsOfFile(url.path(), error);
  fail(error, malformedData(localizedFormat("SettingURLIsNoFileMsg", url.description())));
  return nullptr;
}

std::string Setting::fileName() const {
  return fileNameForName(name().value_or(""));
}

std::string Setting::fileNameForName(std::string_view name) {
  const std::string base = dulvar::FileSupport::safeFileName(name);
  // An extension alone would be taken for the name of a hidden file, and never be read again.
  return (base.empty() ? localizedString("Untitled") : base) + "." + extension3();
}

std::string Setting::originalFileName() const {
  return originalFileName_ ? *originalFileName_ : fileName();
}

void Setting::setOriginalFileName(Text name) {
  assign("originalFileName", originalFileName_, std::move(name));
}

bool Setting::writeToFile(const std::string& path, Error* error) {
  return writeXML(xmlData(), path, error, __func__);
}

bool Setting::writeToFileTidy(const std::string& path, Error* error) {
  return writeXML(tidyXMLData(), path, error, __func__);
}

bool Setting::writeXML(const Text& xml, const std::string& path, Error* error,
                       const char* operation) {
  if (!writeXMLFile(xml, path, error, *this, operation)) return false;
  // Reached after a successful write alone; a failed one leaves the stored path and the modified
  // flag as they were.
  setStoredAt(path);
  setModified(false);
  return true;
}

Text Setting::xmlData() const {
  return read(std::nullopt, [](const Core& core) { return core.toXMLString(); });
}

Text Setting::tidyXMLData() const {
  return read(std::nullopt,
              [](const Core& core) { return core.toXML().toString(XMLElement::Layout::Indented); });
}

void Setting::setXMLData(const std::string& xml) {
  // The text covers the encoder and both kinds of filter, so all three changes are opened before
  // the engine parses it.
  const auto encoderChange = changing("encoderSettings");
  const auto imageChange = changing("imageFilters");
  const auto audioChange = changing("audioFilters");
  if (!write([&](Core& core) { core.fromXMLString(xml); })) return;

  // The engine object is the same one with new contents, so the setting has to be initialized from
  // it again before the job and the rules look at it.
  initialize(coreSettingsRef());
  _updateForJob(job());
  setModified(true);
  inputsDidChange({Input::Encoder, Input::Name, Input::Parameters});
}

// An empty answer may mean that the engine failed or that the top element has no child of this
// name.
std::string Setting::xmlDataForEntity(const std::string& entity) const {
  return read("", [&](const Core& core) {
    const XMLElement top = core.toXML();
    const XMLElement* element = top.child(entity);
    return element ? element->toString() : "";
  });
}

void Setting::setXMLData(const std::string& xml, const std::string& entity) {
  editXML([&](XMLElement& top) {
    // Removing first makes this a replacement; adding alone would leave the former element beside
    // the new one.
    top.removeChildren(entity);
    top.addChild(ustrel::CXMLService(xml));
  });
}

void Setting::removeXMLForEntity(const std::string& entity) {
  editXML([&](XMLElement& top) { top.removeChildren(entity); });
}

// The edit works on an element tree built from the engine, not on the engine itself. If building
// or editing it throws an engine exception, such as for malformed XML, read gives no text and the
// setting stays unchanged. Otherwise the whole text goes through setXMLData, which brings the
// notifications and validation with it.
void Setting::editXML(const std::function<void(XMLElement&)>& edit, const char* operation) {
  const auto edited = [&](const Core& core) {
    XMLElement top = core.toXML();
    edit(top);
    return top.toString();
  };
  if (const Text xml = read(std::nullopt, edited, operation)) setXMLData(*xml);
}

void Setting::encodeWithCoder(Archiver& coder) const {
  encodeClassVersion(coder);
  coder.encode(xmlData(), "xml");
  coder.encode(isEditable_, "editable");
  // Conditional, so that archiving one setting doesn't pull in the group or job target around it.
  // The container is kept when something else in the archive encodes it too.
  coder.encodeConditionalObject(container(), "container");
}

bool Setting::initWithCoder(Unarchiver& coder) {
  if (!hasClassVersion(coder, *this)) return false;
  const std::string xml = coder.decodeString("xml").value_or("");
  if (!guarded(this, [&] { initialize(ustrel::newFromXMLString<Core>(xml)); })) return false;
  // The flag isn't in the archive, so a decoded setting starts as modified whatever it was before.
  // The fields are set directly here, without change notifications.
  isModified_ = true;
  isEditable_ = coder.decodeBool("editable");
  container_ =
      coder.decodeObject({&TramoJobTarget::classInfo(), &SettingGroup::classInfo()}, "container");
  return true;
}

PasteboardReadingOptions Setting::readingOptionsForType(std::string_view type) {
  return type == KRPasteboardTypeSetting ? PasteboardReadingOptions::AsKeyedArchive
                                         : PasteboardReadingOptions::AsData;
}

// Answers for the setting's own type alone, with the keyed archive that readingOptionsForType
// announces for it.
std::optional<Data> Setting::pasteboardPropertyListForType(std::string_view type) {
  return type == KRPasteboardTypeSetting ? archiveForPasteboard(retain(this)) : std::nullopt;
}

}  // namespace tramoui
