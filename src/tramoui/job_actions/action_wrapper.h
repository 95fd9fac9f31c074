#pragma once

#include <tramoui/engine/dulvar/action.h>
#include <tramoui/job_actions/sign_in.h>
#include <tramoui/platform/archive.h>
#include <tramoui/shared/engine_wrapper.h>
#include <tramoui/shared/undo_registration.h>

/// Opens the body of every action class; `initWithRef` names its initializer over an engine action.
/// Its initializers and its copies keep that class, whatever the kind of the engine action.
#define TRAMO_ACTION_WRAPPER(Name, initWithRef)                                     \
  TRAMO_OBJECT(Name)                                                                \
 public:                                                                            \
  static std::shared_ptr<Name> initWithRef(const EngineRef& engine) {               \
    return std::static_pointer_cast<Name>(make(classInfo(), engine));               \
  }                                                                                 \
  static std::shared_ptr<Name> initWithXML(const std::optional<std::string>& xml) { \
    return std::static_pointer_cast<Name>(makeWithXML(classInfo(), xml));           \
  }                                                                                 \
  std::shared_ptr<Name> copy() const {                                              \
    return std::static_pointer_cast<Name>(makeCopy());                              \
  }                                                                                 \
                                                                                    \
 private:

namespace tramoui {

/// What `JobAction` and `JobActionBatch` have in common. Without an engine action, every getter
/// answers its neutral value and every setter does nothing. `stored` and `store` also log an engine
/// action that is missing or of another kind, for the members of a kind's own class; those of the
/// classes that every kind has pass over a missing one in silence.
class ActionWrapper : public EngineWrapper,
                      public Coding,
                      public UndoRegistration,
                      public JAWebAuthenticationPanelDelegate {
  TRAMO_OBJECT(ActionWrapper)

 public:
  static bool supportsSecureCoding() { return true; }

  std::optional<std::string> name() const;
  /// The engine's kind.
  std::optional<std::string> actionType() const;
  /// The keys that the host edits, as the class table lists them: those of the superclass first.
  virtual Strings mutableProperties() const { return keysOf(objectClass().mutableKeys()); }

  /// As it is stored: without passwords.
  std::optional<std::string> xmlData() const;
  /// XML of another kind is refused.
  void setXMLData(const std::string& xml);

  std::optional<std::string> defaultTitle() const;
  void setDefaultTitle(const std::optional<std::string>& title);
  void setWriteStatusToPlistFile(bool writes);

  /// A dictionary, or null when there are no terms to accept.
  Value userAgreementInfo() const;
  void stripIdentity();

  /// Lets the user sign in, if the action needs that, and then calls `completion`.
  virtual void validateUsernamePasswordIfNeeded(const std::shared_ptr<Window>& window,
                                                const SignInCompletion& completion);

  void encodeWithCoder(Archiver& coder) const override;
  bool initWithCoder(Unarchiver& coder) override;
  /// The same engine action in the class of its kind.
  ObjectRef awakeAfterUsingCoder() override;

 protected:
  using ActionRef = CSharedObjectRef<dulvar::CAction>;

  ActionWrapper() = default;

  static ObjectRef make(const Class& wrapperClass, const ActionRef& engine);
  /// Null without XML. For XML that cannot be read the wrapper has no engine action.
  static ObjectRef makeWithXML(const Class& wrapperClass, const std::optional<std::string>& xml);
  /// Of this class, over an engine action of its own that has the passwords too.
  ObjectRef makeCopy() const;

  bool isAvailable() const;

  /// Called once the engine action is in place.
  virtual void didInitialize() {}
  /// Takes what the wrapper keeps of the engine action's state, after that was read from XML.
  virtual void takeEngineState() {}

  static Strings keysOf(const std::vector<std::string_view>& keys) {
    return {keys.begin(), keys.end()};
  }

 private:
  virtual std::string_view archiveKey() const = 0;
  virtual ActionRef engineFromXML(std::string_view xml) const = 0;
  virtual const Class& classOfKind() const = 0;
  /// A class that refuses an engine action is not made for it.
  virtual bool canWrap(const ActionRef& /*engine*/) const { return true; }

  Missing whenMissing(const std::type_info& engineClass) const override;

  bool initialize(const ActionRef& engine);
  bool initializeWithXML(const std::optional<std::string>& xml);
};

}  // namespace tramoui
