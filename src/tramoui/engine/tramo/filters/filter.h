#pragma once

#include <tramoui/engine/tramo/filters/filter_description.h>
#include <tramoui/platform/color.h>

namespace tramo {

/// A filter's parameters; the transcoder does the filtering. A key that names no parameter of the
/// type in question throws.
class IFilter : public IXMLObject {
  TRAMO_XML_OBJECT(IFilter)

 public:
  static constexpr char kFilterSet[] = "filterSet";
  static constexpr char kImageFilter[] = "imageFilter";
  static constexpr char kAudioFilter[] = "audioFilter";
  static constexpr char kFilterName[] = "name";
  static constexpr char kJobResourceKey[] = "jobResource";
  static constexpr char kJobResourceURLAttributeKey[] = "url";
  static constexpr char kUIName[] = "label";

  static constexpr char kWaterMarkFilter[] = "WaterMarkFilter";
  static constexpr char kCustomLUTFilter[] = "CustomLUTFilter";

  struct Bound {
    double minimum = 0;
    double increment = 0;
    double maximum = 0;
    double value = 0;
  };

  /// Empty and 0 until they are chosen.
  struct Font {
    std::string name;
    double size = 0;
  };

  /// A file that travels with the job.
  struct JobResource {
    static const CFieldTable& fields();

    /// Not escaped.
    CStringRef url;
    CStringRef label;
  };

  /// A document whose filter set has one filter of each kind.
  static std::string getAllFiltersAsXMLString();
  /// With its initial values. `description` must outlive the filter.
  static CSharedObjectRef<IFilter> New(const CFilterDescription& description);
  /// Throws for a kind that is not in the catalog.
  static CSharedObjectRef<IFilter> NewFromXML(const XMLElement& element);

  const std::string& typeName() const { return name_; }
  std::string displayName() const;
  const std::vector<CFilterElement>& elements() const { return description_->elements; }
  std::string displayName(std::string_view key) const;

  Bound bound(std::string_view key) const;
  /// Kept between the bounds.
  void setBound(std::string_view key, double value);
  bool flag(std::string_view key) const;
  void setFlag(std::string_view key, bool value);
  platform::Color color(std::string_view key) const;
  void setColor(std::string_view key, const platform::Color& color);
  Font font(std::string_view key) const;
  void setFont(std::string_view key, const Font& font);

  /// Any parameter as XML holds it, which is the value itself for a group, a file, a text or a
  /// number. Nothing for an unknown key.
  CStringRef stringValue(std::string_view key) const;
  void setStringValue(std::string_view key, std::string value);
  CStringRef units(std::string_view key) const;
  /// The name of each choice by its key.
  std::map<std::string, std::string> choices(std::string_view key) const;
  std::string optionsControllerClassName(std::string_view key) const;

  /// The file that a parameter names; empty when there is none.
  CURL fileURL(std::string_view key) const;
  /// Whether the job resource has been chosen, and every file that is named can be read.
  bool hasValidFiles(platform::Error* error) const;

  bool isEnabled = true;
  std::optional<JobResource> jobResource;

 protected:
  struct Values {
    static const CFieldTable& fields();

    std::map<std::string, std::string, std::less<>> byKey;
  };

  IFilter() = default;

  Values values_;

 private:
  void didReadXML() override;
  const CFilterElement& element(std::string_view key, std::optional<FilterElementType> type) const;
  std::string text(std::string_view key, FilterElementType type) const;
  void setText(std::string_view key, FilterElementType type, std::string text);

  const CFilterDescription* description_ = nullptr;
  std::string name_;
};

class IImageFilter : public IFilter {
  TRAMO_XML_OBJECT(IImageFilter)

 public:
  static CSharedObjectRef<IFilter> New(std::string_view xml);
};

class IAudioFilter : public IFilter {
  TRAMO_XML_OBJECT(IAudioFilter)

 public:
  static CSharedObjectRef<IFilter> New(std::string_view xml);
};

}  // namespace tramo
