#pragma once

#include <tramoui/platform/color.h>
#include <tramoui/platform/host_services.h>
#include <tramoui/platform/notification_center.h>
#include <tramoui/platform/url.h>
#include <tramoui/settings/filter.h>

/// Opens the body of every parameter class.
#define TRAMO_FILTER_PARAMETER(Name)                                                   \
  TRAMO_OBJECT(Name)                                                                   \
 public:                                                                               \
  static std::shared_ptr<Name> initWithFilter(const std::shared_ptr<KRFilter>& filter, \
                                              const std::string& key) {                \
    return std::static_pointer_cast<Name>(make(classInfo(), filter, key));             \
  }                                                                                    \
                                                                                       \
 protected:                                                                            \
  Name() = default;                                                                    \
                                                                                       \
 private:

namespace tramoui {

/// Null for a number that is no element type.
const Class* KRFilterParameterClassFromFilterElementType(int32_t type);

/// One parameter of a filter. It holds no value: each read and write goes to the engine filter.
class KRFilterParameter : public Object {
  TRAMO_FILTER_PARAMETER(KRFilterParameter)

 public:
  using Text = std::optional<std::string>;

  /// An initialized object of `parameterClass`; null when the engine fails.
  static std::shared_ptr<KRFilterParameter> make(const Class& parameterClass,
                                                 const std::shared_ptr<KRFilter>& filter,
                                                 const std::string& key);

  std::shared_ptr<KRFilter> filter() const { return filter_.lock(); }
  void setFilter(const std::shared_ptr<KRFilter>& filter) { assign("filter", filter_, filter); }
  const std::string& key() const { return key_; }
  void setKey(std::string key) { assign("key", key_, std::move(key)); }

  Text displayName() const;
  virtual Strings propertyKeysForUndo() const { return {}; }

 protected:
  /// The last step of initializing.
  virtual void prepare() {}

  /// Empty once the filter has gone, which fails like any other use of an empty handle.
  KRFilter::EngineRef engine() const;
  /// Writes inside a change of `property` and, when the engine has taken it, tells the filter.
  void write(std::string_view property, const std::function<void(tramo::IFilter&)>& write,
             const char* operation = __builtin_FUNCTION());

 private:
  std::weak_ptr<KRFilter> filter_;
  std::string key_;
};

class KRBoundFilterParameter : public KRFilterParameter {
  TRAMO_FILTER_PARAMETER(KRBoundFilterParameter)

 public:
  double value() const;
  /// Kept between the bounds.
  void setValue(double value);
  double minValue() const;
  double increment() const;
  double maxValue() const;

  Strings propertyKeysForUndo() const override { return {"value"}; }
};

class KRBooleanFilterParameter : public KRFilterParameter {
  TRAMO_FILTER_PARAMETER(KRBooleanFilterParameter)

 public:
  bool value() const;
  void setValue(bool value);

  Strings propertyKeysForUndo() const override { return {"value"}; }
};

/// One choice of a group: the engine's key for it, and the name to show.
class KRGroupFilterItem : public Object {
  TRAMO_OBJECT(KRGroupFilterItem)

 public:
  using Text = std::optional<std::string>;

  static std::shared_ptr<Self> init() { return initWithKey({}, {}); }
  static std::shared_ptr<Self> initWithKey(Text key, Text name);

  const Text& key() const { return key_; }
  void setKey(Text key) { assign("key", key_, std::move(key)); }
  const Text& name() const { return name_; }
  void setName(Text name) { assign("name", name_, std::move(name)); }

 private:
  KRGroupFilterItem() = default;

  Text key_;
  Text name_;
};

class KRGroupFilterParameter : public KRFilterParameter {
  TRAMO_FILTER_PARAMETER(KRGroupFilterParameter)

 public:
  using Item = std::shared_ptr<KRGroupFilterItem>;

  const std::vector<Item>& items() const { return items_; }
  void setItems(std::vector<Item> items) { assign("items", items_, std::move(items)); }
  Item selectedItem() const;
  void setSelectedItem(const Item& item);

  Strings propertyKeysForUndo() const override { return {"selectedItem"}; }

 private:
  void prepare() override;

  std::vector<Item> items_;
};

class KRColorFilterParameter : public KRFilterParameter {
  TRAMO_FILTER_PARAMETER(KRColorFilterParameter)

 public:
  std::optional<Color> color() const;
  /// Always stored as opaque.
  void setColor(const std::optional<Color>& color);

  Strings propertyKeysForUndo() const override { return {"color"}; }
};

class KRFileFilterParameter : public KRFilterParameter {
  TRAMO_FILTER_PARAMETER(KRFileFilterParameter)

 public:
  std::optional<platform::URL> URL() const;
  void setURL(const std::optional<platform::URL>& url);
  Text label() const;
  Strings supportedFileTypes() const;
  /// Whether all the files of the filter can be used.
  bool isValidURLParameter(Error* error = nullptr) const;

  Strings propertyKeysForUndo() const override { return {"URL"}; }
};

class KRTextFilterParameter : public KRFilterParameter {
  TRAMO_FILTER_PARAMETER(KRTextFilterParameter)

 public:
  Text value() const;
  void setValue(const Text& value);

  Strings propertyKeysForUndo() const override { return {"value"}; }
};

class KRNumberFilterParameter : public KRFilterParameter {
  TRAMO_FILTER_PARAMETER(KRNumberFilterParameter)

 public:
  /// The number as text.
  Text value() const;
  /// A number or a text; anything else changes nothing.
  void setValue(const Value& value);
  Text units() const;

  Strings propertyKeysForUndo() const override { return {"value"}; }
};

class KRFontFilterParameter : public KRFilterParameter {
  TRAMO_FILTER_PARAMETER(KRFontFilterParameter)

 public:
  Text fontName() const;
  double pointSize() const;
  void setFontName(const std::string& name, double pointSize);

  Strings propertyKeysForUndo() const override { return {"fontName", "pointSize"}; }

 private:
  // Undo restores the two keys one at a time.
  void restoreFontName(const std::string& name) { setFontName(name, pointSize()); }
  void restorePointSize(double size) { setFontName(fontName().value_or(""), size); }
};

// The host posts these, with the window as their object.
inline constexpr char kWindowDidResignKeyNotification[] = "WindowDidResignKeyNotification";
inline constexpr char kWindowWillCloseNotification[] = "WindowWillCloseNotification";

/// The host's editor of one audio filter. It writes to the engine filter that it was made with.
class FilterOptionsController {
 public:
  virtual ~FilterOptionsController() = default;

  virtual ObjectRef audioOptionsWindow() = 0;
  virtual void showAudioOptions() = 0;
};

class FilterOptionsRegistry : public HostService {
 public:
  /// Null for a class that the host does not have.
  virtual std::shared_ptr<FilterOptionsController> initWithFilter(
      const std::string& /*className*/, const KRFilter::EngineRef& /*filter*/,
      const std::string& /*key*/) {
    return nullptr;
  }
};

/// Opens the filter's own editor on a copy of it. When the editor's window closes or loses the
/// keyboard, that copy takes the filter's place in the setting.
class KRViewFilterParameter : public KRFilterParameter {
  TRAMO_FILTER_PARAMETER(KRViewFilterParameter)

 public:
  ~KRViewFilterParameter() override;

  void showOptions();
  void willClose(const Notification& notification);
  void releaseController();

 private:
  std::shared_ptr<FilterOptionsController> controller_;
  std::shared_ptr<KRFilter> modifiedFilter_;
  Observations windowObservations_;
};

}  // namespace tramoui
