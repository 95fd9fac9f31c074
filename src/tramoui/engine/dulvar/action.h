#pragma once

#include <tramoui/engine/ustrel/url.h>
#include <tramoui/engine/ustrel/xml_object.h>

/// Opens the body of every concrete action. `nameKey` is the message key of its display name.
#define TRAMO_ACTION_KIND(Class, kindText, nameKey)   \
  TRAMO_XML_OBJECT(Class)                             \
 public:                                              \
  static constexpr std::string_view Kind() {          \
    return kindText;                                  \
  }                                                   \
  static std::string Name() {                         \
    return ::dulvar::CAction::localizedName(nameKey); \
  }                                                   \
  std::string_view kind() const override {            \
    return Kind();                                    \
  }                                                   \
  std::string name() const override {                 \
    return Name();                                    \
  }                                                   \
                                                      \
 private:

namespace dulvar {

namespace platform = tramoui::platform;
using platform::Errors;
using ustrel::CSharedObjectRef;
using ustrel::CStringRef;

/// The domain of what actions find wrong. A code of 0 or less is a warning.
inline constexpr char DulvarTypesErrorDomain[] = "DulvarTypesErrorDomain";

/// What the actions of a job and those of a batch have in common: something to be done with the
/// outputs once they are written.
class CAction : public ustrel::IXMLObject {
  TRAMO_XML_OBJECT(CAction)

 public:
  /// The bit of `options` that has the service write the action's progress to a property list.
  static constexpr uint32_t kWritesStatusFile = 2;

  virtual std::string_view kind() const = 0;
  virtual std::string name() const = 0;
  /// Whether the action can be used on this computer.
  virtual bool isAvailable() const { return true; }

  /// Takes the whole state of a document of this kind, and refuses any other.
  void setXML(std::string_view document);

  /// Forgets whatever tells who the user is.
  virtual void stripIdentity() {}
  /// The terms that the user must accept before submitting, as a dictionary; null without any.
  virtual platform::Value userAgreementInfo() const { return {}; }

  /// Used where the user gives no title.
  CStringRef defaultTitle;
  uint32_t options = 0;

 protected:
  static std::string localizedName(std::string_view key);
  static std::string_view kindOf(const ustrel::XMLElement& element);
};

}  // namespace dulvar
