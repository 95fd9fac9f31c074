#pragma once

#include <tramoui/engine/tramo/base.h>

namespace tramo {

/// Where outputs go and what they are called.
///
/// | in the format | becomes |
/// |---|---|
/// | %B, %b | the source's name without its extension; the same made safe for a file name |
/// | %S, %E | the source's name; its extension |
/// | %t, %T | the setting's name; the same with "_" for each blank |
/// | %D | today's date, as in 2031-01-28 |
/// | %% | a percent sign |
class CDestinationTemplate : public IXMLObject {
  TRAMO_XML_OBJECT(CDestinationTemplate)

 public:
  // The parent locations that are no URL.
  static constexpr char kSourceFolder[] = ".";
  static constexpr char kWatchFolderOutput[] = "&";
  static constexpr char kClusterStorage[] = "cluster";

  /// A password in it is a secret: stored XML has the location without it.
  const CStringRef& parentURL() const { return withPassword_ ? withPassword_ : parentURL_; }
  void setParentURL(CStringRef location);
  /// The location, unescaped, with `mask` in place of its password. Unchanged when it has none.
  CStringRef maskedParentURL(std::string_view mask) const;

  /// "%B" for a format that is absent or empty: an output needs a name.
  std::string effectiveFormat() const { return format && !format->empty() ? *format : "%B"; }
  // The escaped URL of an output, without extension. Nothing without a parent location.
  CStringRef toFileURL(std::string_view sourcePath, std::string_view settingName) const;
  CStringRef toRemoteURL(std::string_view sourcePath, std::string_view settingName) const;

  CStringRef name;
  CStringRef format;

 private:
  void didReadXML() override;

  CStringRef parentURL_;
  CStringRef withPassword_;
};

}  // namespace tramo
