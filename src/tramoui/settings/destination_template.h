#pragma once

#include <tramoui/platform/object_specifier.h>
#include <tramoui/platform/pasteboard.h>
#include <tramoui/shared/engine_wrapper.h>

namespace tramo {
class CDestinationTemplate;
}

namespace tramoui {

inline constexpr char KRPasteboardTypeDestination[] = "com.velnor.Korvid.destination";

inline constexpr char SourceTemplateParentURL[] = ".";
inline constexpr char ClusterStorageTemplateParentURL[] = "cluster";

inline constexpr char DestinationSourceBaseNameFormatSpecifier[] = "%B";
inline constexpr char DestinationSafeSourceBaseNameFormatSpecifier[] = "%b";
inline constexpr char DestinationSourceNameFormatSpecifier[] = "%S";
inline constexpr char DestinationSettingNameFormatSpecifier[] = "%t";
inline constexpr char DestinationTramoSettingNameFormatSpecifier[] = "%T";
// Hosts put the percent sign before these two themselves.
inline constexpr char DestinationSourceExtensionFormatSpecifier[] = "E";
inline constexpr char DestinationDateFormatSpecifier[] = "D";

/// Where a target's output goes and what it is called: a name, a parent location and a file-name
/// format. Templates in which these three are equal are equal.
class DestinationTemplate : public EngineWrapper,
                            public Coding,
                            public PasteboardWriting,
                            public Scriptable {
  TRAMO_OBJECT(DestinationTemplate)

 public:
  using List = std::vector<std::shared_ptr<DestinationTemplate>>;
  using Text = std::optional<std::string>;
  using EngineRef = CSharedObjectRef<tramo::CDestinationTemplate>;

  static std::string extension() { return "destinationTemplate"; }
  // These two take text that is not escaped.
  static bool isValidURL(std::string_view text);
  static Text posixPathForURLString(std::string_view text);

  static std::shared_ptr<Self> init();
  /// Over that very engine object.
  static std::shared_ptr<Self> initWithDestinationTemplateRef(const EngineRef& engine);
  static std::shared_ptr<Self> initWithName(const Text& name, const Text& parentURL,
                                            const Text& format, bool isEditable);
  static std::shared_ptr<Self> initWithDestinationTemplate(const DestinationTemplate& other);
  static std::shared_ptr<Self> initWithXML(const Text& xml);
  /// Null also for a template that is remote or has no parent location. `error` is set only when
  /// the file could not be read.
  static std::shared_ptr<Self> initWithXMLFileContents(const std::string& path,
                                                       Error* error = nullptr);
  static std::shared_ptr<Self> placeholderDestinationTemplate();
  static std::shared_ptr<Self> watchFolderAutomaticDestinationTemplate();

  /// Editable, and without a display string.
  std::shared_ptr<Self> copy() const { return initWithDestinationTemplate(*this); }
  EngineRef destinationTemplateRef() const;

  Text name() const;
  void setName(const Text& name);
  bool validateName(Text& name, Error* error = nullptr) const;

  Text parentURL() const;
  void setParentURL(const Text& location);
  /// For people; it never holds a password.
  Text parentDisplayURL() const;

  Text format() const;
  /// Nothing stands for "%B".
  void setFormat(const Text& format);
  bool validateFormat(Text& format, Error* error = nullptr) const;

  /// A rendering that the host keeps here. Setting the format drops it.
  const Value& displayString() const { return displayString_; }
  void setDisplayString(Value rendering);
  bool isEditable() const { return isEditable_; }
  void setIsEditable(bool isEditable) { assign("isEditable", isEditable_, isEditable); }

  bool isSourceTemplate() const;
  bool isAutomaticWatchFolderTemplate() const;
  bool isClusterStorageTemplate() const;
  bool isRemoteURL() const;
  bool isFileURL() const;
  bool isPlaceholder() const;

  /// The URL of an output, without extension.
  Text formattedPathFor(std::string_view sourcePath, std::string_view settingName,
                        bool shouldUnEscape) const;
  std::string summary() const;

  std::string fileName() const;
  static std::string fileNameForName(std::string_view name);
  /// With any password of the parent location.
  Text xmlData() const;
  /// Without it: what the template's file holds.
  Text fileXMLData() const;
  bool writeXMLToFile(const std::string& path) const;

  /// False when either lacks one of the three texts.
  bool isEqualToDestination(const DestinationTemplate& other) const;
  bool isEqual(const Object& other) const override;
  size_t hash() const override;

  Strings propertyKeysForUndo() const { return {"name", "description", "format", "parentURL"}; }
  ObjectSpecifier objectSpecifier() override;

  static bool supportsSecureCoding() { return true; }
  void encodeWithCoder(Archiver& coder) const override;
  bool initWithCoder(Unarchiver& coder) override;
  static Strings readableTypesForPasteboard() { return {KRPasteboardTypeDestination}; }
  static PasteboardReadingOptions readingOptionsForType(std::string_view type);
  Strings writableTypesForPasteboard() const override { return readableTypesForPasteboard(); }
  std::optional<Data> pasteboardPropertyListForType(std::string_view type) override;

 private:
  DestinationTemplate() = default;

  Value displayString_;
  bool isEditable_ = true;
};

}  // namespace tramoui
