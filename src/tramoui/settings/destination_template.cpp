/*
 * Presents an engine object with a name, a parent location and a file-name format as observable,
 * scriptable and archivable properties. The static init functions end in
 * initWithDestinationTemplateRef, which ties a wrapper to its engine object; getters and setters
 * then work through that object, and only the display string and the editable flag live in the
 * wrapper. The parent location decides the kind of template, by marker value or by URL scheme, and
 * the kind selects how paths are built and shown.
 */
#include <tramoui/engine/dulvar/file_support.h>
#include <tramoui/engine/tramo/destination_template.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>
#include <tramoui/settings/destination_manager.h>
#include <tramoui/settings/storage.h>
#include <tramoui/shared/errors.h>

namespace tramoui {

using namespace platform;

namespace {

using dulvar::FileSupport;
using ustrel::CURL;
using Engine = tramo::CDestinationTemplate;
using Text = DestinationTemplate::Text;

constexpr char kNetworkDiskScheme[] = "netdisk";

std::string schemeOf(const Text& location) {
  return CURL(location.value_or("")).scheme();
}

}  // namespace

// The last two entries name derived properties. Without them, observers of fileName or
// parentDisplayURL would not hear when setName or setParentURL changes the result.
const Class& DestinationTemplate::classInfo() {
  static const Class info =
      describe<Self, EngineWrapper>("DestinationTemplate")
          .property("name", &Self::name, &Self::setName)
          .validator("name", &Self::validateName)
          .property("parentURL", &Self::parentURL, &Self::setParentURL)
          .property("parentDisplayURL", &Self::parentDisplayURL)
          .property("format", &Self::format, &Self::setFormat)
          .validator("format", &Self::validateFormat)
          .property("displayString", &Self::displayString, &Self::setDisplayString)
          .property("isEditable", &Self::isEditable, &Self::setIsEditable)
          .property("description", &Self::description)
          .property("fileName", &Self::fileName)
          .property("summary", &Self::summary)
          .property("isSourceTemplate", &Self::isSourceTemplate)
          .property("isAutomaticWatchFolderTemplate", &Self::isAutomaticWatchFolderTemplate)
          .property("isClusterStorageTemplate", &Self::isClusterStorageTemplate)
          .property("isRemoteURL", &Self::isRemoteURL)
          .property("isFileURL", &Self::isFileURL)
          .property("isPlaceholder", &Self::isPlaceholder)
          .affectedBy("fileName", {"name"})
          .affectedBy("parentDisplayURL", {"parentURL"});
  return info;
}

bool DestinationTemplate::isValidURL(std::string_view text) {
  return CURL::urlWithUnescapedString(text).validURL();
}

Text DestinationTemplate::posixPathForURLString(std::string_view text) {
  return CURL::urlWithUnescapedString(text).getFileSystemPath();
}

std::shared_ptr<DestinationTemplate> DestinationTemplate::init() {
  return initWithDestinationTemplateRef(ustrel::makeRef<Engine>());
}

std::shared_ptr<DestinationTemplate> DestinationTemplate::initWithDestinationTemplateRef(
    const EngineRef& engine) {
  auto destination = construct<DestinationTemplate>();
  destination->setEngineRef(engine);
  return destination;
}

// A null format becomes "%B" in the setter. The editable flag goes straight into its field without
// a notice, since nobody can observe a wrapper that is not returned yet.
std::shared_ptr<DestinationTemplate> DestinationTemplate::initWithName(const Text& name,
                                                                       const Text& parentURL,
                                                                       const Text& format,
                                                                       bool isEditable) {
  auto destination = init();
  destination->setName(name);
  destination->setParentURL(parentURL);
  destination->setFormat(format);
  destination->isEditable_ = isEditable;
  return destination;
}

// Copies the engine object, so edits to the copy leave the original alone. The wrapper's own
// fields stay at their defaults, which is why the copy of a locked template can be edited.
std::shared_ptr<DestinationTemplate> DestinationTemplate::initWithDestinationTemplate(
    const DestinationTemplate& other) {
  return guarded(classInfo(), nullptr, [&] {
    return initWithDestinationTemplateRef(ustrel::copyOf(*other.destinationTemplateRef()));
  });
}

std::shared_ptr<DestinationTemplate> DestinationTemplate::initWithXML(const Text& xml) {
  if (!xml) return nullptr;
  return guarded(classInfo(), nullptr, [&] {
    return initWithDestinationTemplateRef(ustrel::newFromXMLString<Engine>(*xml));
  });
}

// A failed read yields no text, which initWithXML passes on as null, so one test covers an
// unreadable file, bad XML and an unusable location. An "ftp" parent is refused here although
// initWithXML alone accepts it.
std::shared_ptr<DestinationTemplate> DestinationTemplate::initWithXMLFileContents(
    const std::string& path, Error* error) {
  auto destination = initWithXML(readASCIIFile(path, error));
  return destination && destination->parentURL() && !destination->isRemoteURL() ? destination
                                                                                : nullptr;
}

// The texts are empty, not missing: isPlaceholder compares with "", and a null format would be
// stored as "%B".
std::shared_ptr<DestinationTemplate> DestinationTemplate::placeholderDestinationTemplate() {
  return initWithName("", "", "", true);
}

std::shared_ptr<DestinationTemplate>
DestinationTemplate::watchFolderAutomaticDestinationTemplate() {
  return initWithName(localizedString("DefaultWatchFolder"), Engine::kWatchFolderOutput, "%B-%T",
                      true);
}

DestinationTemplate::EngineRef DestinationTemplate::destinationTemplateRef() const {
  return engineRef<Engine>();
}

Text DestinationTemplate::name() const {
  return stored(&Engine::name, std::nullopt);
}

void DestinationTemplate::setName(const Text& name) {
  store("name", &Engine::name, name);
}

// An empty proposal is replaced by the current name. That name is accepted before any lookup,
// since the template may be in the user's group and would count as its own duplicate. The file
// name is checked too, because making names safe for the disk can turn two different names into
// one file.
bool DestinationTemplate::validateName(Text& name, Error* error) const {
  if (error) *error = {};
  if (!name || name->empty()) name = this->name();
  if (name == this->name()) return true;
  const auto users = DestinationMgr::defaultManager()->userDestinations();
  if (!users->hasDestinationNamed(*name) &&
      !users->hasDestinationFileNamed(fileNameForName(*name), this)) {
    return true;
  }
  return fail(error, valueError(ErrorCode::DuplicateDestinationName,
                                localizedFormat("DuplicateDestinationNameError", *name)));
}

Text DestinationTemplate::parentURL() const {
  return stored(&Engine::parentURL, std::nullopt);
}

void DestinationTemplate::setParentURL(const Text& location) {
  store("parentURL", &Engine::setParentURL, location);
}

Text DestinationTemplate::parentDisplayURL() const {
  if (isSourceTemplate()) return localizedString("CurrentSourceLocation");
  if (isClusterStorageTemplate()) return localizedString("ClusterStorageLocation");

  Text location = read(std::nullopt, [](const Engine& engine) {
    return engine.maskedParentURL(localizedString("Password"));
  });
  if (!location || location->empty()) return std::nullopt;
  if (isRemoteURL()) return location;
  std::string path = CURL(*location).path();
  return path.empty() ? localizedFormat("UnreachableParentPath", *location) : path;
}

Text DestinationTemplate::format() const {
  return stored(&Engine::format, std::nullopt);
}

void DestinationTemplate::setFormat(const Text& format) {
  const auto change = changing("format");
  write([&](Engine& engine) {
    engine.format =
        format ? FileSupport::safeFilePath(*format) : DestinationSourceBaseNameFormatSpecifier;
  });
  // The rendering was made for the former format, so it must not outlive it.
  setDisplayString({});
}

// Never refuses: empty input is replaced by the current format.
bool DestinationTemplate::validateFormat(Text& format, Error*) const {
  if (!format || format->empty()) format = this->format();
  return true;
}

void DestinationTemplate::setDisplayString(Value rendering) {
  assign("displayString", displayString_, std::move(rendering));
}

bool DestinationTemplate::isSourceTemplate() const {
  return parentURL() == Engine::kSourceFolder;
}

bool DestinationTemplate::isAutomaticWatchFolderTemplate() const {
  return parentURL() == Engine::kWatchFolderOutput;
}

bool DestinationTemplate::isClusterStorageTemplate() const {
  return parentURL() == Engine::kClusterStorage;
}

// Looks at the scheme alone, so formattedPathFor has to ask for cluster storage separately.
bool DestinationTemplate::isRemoteURL() const {
  const std::string scheme = schemeOf(parentURL());
  return scheme == "ftp" || scheme == kNetworkDiskScheme;
}

bool DestinationTemplate::isFileURL() const {
  return schemeOf(parentURL()) == "file";
}

bool DestinationTemplate::isPlaceholder() const {
  return name() == "" && parentURL() == "" && format() == "";
}

// Cluster storage is built in the remote form like the remote schemes. The setting name is made
// safe first because it can become part of a file name; the source path is handed over as it is.
Text DestinationTemplate::formattedPathFor(std::string_view sourcePath,
                                           std::string_view settingName,
                                           bool shouldUnEscape) const {
  const std::string safeName = FileSupport::safeFileName(settingName);
  const bool isRemote = isClusterStorageTemplate() || isRemoteURL();
  Text url = read(std::nullopt, [&](const Engine& engine) {
    return isRemote ? engine.toRemoteURL(sourcePath, safeName)
                    : engine.toFileURL(sourcePath, safeName);
  });
  return url && shouldUnEscape ? ustrel::CString::unescapeString(*url) : url;
}

// The URL stays escaped until the password is replaced. Decoded first, a password "a%40b" would
// become "a@b", and its "@" could pass for the end of the login. The localized word is encoded
// because the whole string is decoded at the end.
std::string DestinationTemplate::summary() const {
  URL::Components place = CURL(formattedPathFor("", "", false).value_or("")).components();
  if (place.password) place.password = percentEncode(localizedString("Password"));
  return formatString("%@: %@", name().value_or(""), percentDecode(URL(place).string()));
}

std::string DestinationTemplate::fileName() const {
  return fileNameForName(name().value_or(""));
}

// The extension is added first, so the complete file name is made safe: "Web" goes in as
// "Web.destinationTemplate".
std::string DestinationTemplate::fileNameForName(std::string_view name) {
  return FileSupport::safeFileName(std::string(name) + "." + extension());
}

Text DestinationTemplate::xmlData() const {
  return read(std::nullopt, [](const Engine& engine) {
    return engine.toXMLString(ustrel::XMLForm::WithSecrets);
  });
}

Text DestinationTemplate::fileXMLData() const {
  return read(std::nullopt, [](const Engine& engine) { return engine.toXMLString(); });
}

// Takes the XML without secrets, so a template read back from its file has lost its password.
bool DestinationTemplate::writeXMLToFile(const std::string& path) const {
  return writeXMLFile(fileXMLData(), path, nullptr, *this, __func__);
}

bool DestinationTemplate::isEqualToDestination(const DestinationTemplate& other) const {
  const auto agree = [](const Text& a, const Text& b) { return a && a == b; };
  return agree(name(), other.name()) && agree(parentURL(), other.parentURL()) &&
         agree(format(), other.format());
}

bool DestinationTemplate::isEqual(const Object& other) const {
  const auto* destination = dynamic_cast<const DestinationTemplate*>(&other);
  return destination && isEqualToDestination(*destination);
}

// Must cover the same three texts as isEqualToDestination, so that equal templates hash alike.
// "ab" + "c" and "a" + "bc" collide, which costs only one more comparison.
size_t DestinationTemplate::hash() const {
  return std::hash<std::string>()(name().value_or("") + parentURL().value_or("") +
                                  format().value_or(""));
}

ObjectSpecifier DestinationTemplate::objectSpecifier() {
  return ObjectSpecifier::named(nullptr, "destinations", name().value_or(""));
}

// Unlike the template's file, the archive keeps the password, so a template pasted elsewhere still
// has its login. The editable flag and the display string are left out and start at their defaults
// after decoding.
void DestinationTemplate::encodeWithCoder(Archiver& coder) const {
  coder.encode(xmlData(), "xml");
}

bool DestinationTemplate::initWithCoder(Unarchiver& coder) {
  const std::string xml = coder.decodeString("xml").value_or("");
  return guarded(this, [&] { setEngineRef(ustrel::newFromXMLString<Engine>(xml)); });
}

PasteboardReadingOptions DestinationTemplate::readingOptionsForType(std::string_view type) {
  return type == KRPasteboardTypeDestination ? PasteboardReadingOptions::AsKeyedArchive
                                             : PasteboardReadingOptions::AsData;
}

std::optional<Data> DestinationTemplate::pasteboardPropertyListForType(std::string_view type) {
  return type == KRPasteboardTypeDestination ? archiveForPasteboard(retain(this)) : std::nullopt;
}

}  // namespace tramoui
