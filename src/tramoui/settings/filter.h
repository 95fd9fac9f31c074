#pragma once

#include <tramoui/shared/engine_wrapper.h>

namespace tramo {
class IFilter;
}

namespace tramoui {

class KRFilterParameter;
class Setting;

/// An image or audio filter with its parameters. Its setting hears of every change.
class KRFilter : public EngineWrapper {
  TRAMO_OBJECT(KRFilter)

 public:
  using List = std::vector<std::shared_ptr<KRFilter>>;
  using Parameters = std::vector<std::shared_ptr<KRFilterParameter>>;
  using EngineRef = CSharedObjectRef<tramo::IFilter>;
  enum class Kind : uint64_t { Image = 0, Audio = 1 };

  // One filter of each kind that there is, the same on every call. Put a copy into a setting.
  static const List& imageFilters();
  static const List& audioFilters();

  /// Null: a filter exists only over an engine filter.
  static std::shared_ptr<KRFilter> init() { return initWithFilterRef({}); }
  static std::shared_ptr<KRFilter> initWithFilterRef(const EngineRef& engine);
  static std::shared_ptr<KRFilter> filterWithFilterRef(const EngineRef& engine) {
    return initWithFilterRef(engine);
  }

  /// Without a setting.
  std::shared_ptr<KRFilter> copy() const;
  EngineRef filterRef() const;

  Kind kind() const { return kind_; }
  void setKind(Kind kind) { assign("kind", kind_, kind); }
  /// What the engine knows it by.
  const std::optional<std::string>& filterName() const { return filterName_; }
  void setFilterName(std::optional<std::string> name);
  std::optional<std::string> displayName() const;
  std::string description() const override;

  bool isEnabled() const;
  void setEnabled(bool isEnabled);
  /// Whether the setting copies this filter's stream as it is, so that the filter has no effect.
  bool isPassThroughEnabled() const;

  const Parameters& parameters() const { return parameters_; }
  void setParameters(Parameters parameters);
  void didChangeFilterParameter();

  std::shared_ptr<Setting> setting() const { return setting_.lock(); }
  void setSetting(const std::shared_ptr<Setting>& setting) { assign("setting", setting_, setting); }

 private:
  KRFilter() = default;

  static List catalog(std::string_view elementName);

  Kind kind_ = Kind::Image;
  std::optional<std::string> filterName_;
  Parameters parameters_;
  std::weak_ptr<Setting> setting_;
};

}  // namespace tramoui
