#pragma once

#include <tramoui/shared/engine_wrapper.h>

namespace tramo {
class CMediaEncoderSettings;
}

/// Opens the body of every stream class.
#define TRAMO_STREAM_SETTINGS(Name)                                                       \
  TRAMO_OBJECT(Name)                                                                      \
 public:                                                                                  \
  static std::shared_ptr<Name> initWithMediaEncoderSettingsRef(const EngineRef& engine) { \
    return std::static_pointer_cast<Name>(make(classInfo(), engine));                     \
  }                                                                                       \
                                                                                          \
 private:

namespace tramoui {

class KREncoderSettings;

/// One stream of a container. Every edit is part of a change of that container, if there is one.
class KRMediaEncoderSettings : public EngineWrapper {
 public:
  using EngineRef = CSharedObjectRef<tramo::CMediaEncoderSettings>;

  TRAMO_STREAM_SETTINGS(KRMediaEncoderSettings)

 public:
  /// Null: a stream of no kind exists only over an engine object.
  static std::shared_ptr<KRMediaEncoderSettings> init() { return nullptr; }

  EngineRef mediaEncoderSettingsRef() const;

  std::shared_ptr<KREncoderSettings> encoderSettings() const { return container_.lock(); }
  void setEncoderSettings(const std::shared_ptr<KREncoderSettings>& container) {
    assign("encoderSettings", container_, container);
  }

  virtual std::optional<std::string> formatName() const;
  /// The stream's label in the host's inspector.
  virtual std::string streamTag() const { return ""; }

 protected:
  KRMediaEncoderSettings() = default;

  static std::shared_ptr<KRMediaEncoderSettings> make(const Class& streamClass,
                                                      const EngineRef& engine);

  ObjectRef willEdit() override;
  void didEdit(Object& container) override;

 private:
  std::weak_ptr<KREncoderSettings> container_;
};

}  // namespace tramoui
