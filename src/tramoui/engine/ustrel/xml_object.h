#pragma once

#include <tramoui/engine/ustrel/shared_object.h>
#include <tramoui/engine/ustrel/xml_service.h>

/// Opens the body of every `IXMLObject` subclass. The class then defines `fields()`; see
/// field_table.h.
#define TRAMO_XML_OBJECT(Name)                               \
 public:                                                     \
  using Self = Name;                                         \
  static const ::ustrel::CFieldTable& fields();              \
  const ::ustrel::CFieldTable& fieldTable() const override { \
    return fields();                                         \
  }                                                          \
                                                             \
 private:

namespace ustrel {

class CFieldTable;

enum class XMLForm {
  Stored,       ///< For files, archives and logs: without the secret fields.
  WithSecrets,  ///< For copies that stay in memory.
};

/// An engine object whose whole state is its XML. Attributes and elements that it does not know are
/// kept and written again. Bad XML throws `CException`.
class IXMLObject : public CSharedObject {
 public:
  IXMLObject(const IXMLObject&) = delete;
  IXMLObject& operator=(const IXMLObject&) = delete;

  virtual const CFieldTable& fieldTable() const = 0;

  XMLElement toXML(XMLForm form = XMLForm::Stored) const;
  /// A document of its own: ASCII, the same for the same state, and with a version.
  std::string toXMLString(XMLForm form = XMLForm::Stored) const;

  /// Takes the whole state of the document; when that is bad, nothing changes.
  void fromXMLString(std::string_view document);
  /// Fills a new object, whatever the element is called.
  void readXML(const XMLElement& element);

  /// An independent object of the same class with the same fields, the secret ones too.
  CSharedObjectRef<IXMLObject> copyObject() const;

 protected:
  IXMLObject();
  ~IXMLObject() override;

  /// Called when all fields have been read. It may throw to refuse them.
  virtual void didReadXML() {}

  /// `toXML` without the children of the field `omitted`, and where among the others they belong.
  XMLElement toXMLWithout(std::string_view omitted, XMLForm form, size_t& position) const;
  /// Gives the element of a document of its own the version, unless its class writes one.
  static void markVersion(XMLElement& element);

 private:
  std::unique_ptr<XMLElement> unknown_;
};

/// A new `T`, by way of its `NewFromXML(element)` where it has one to choose among subclasses.
template <class T>
CSharedObjectRef<T> newFromXML(const XMLElement& element) {
  if constexpr (requires { T::NewFromXML(element); }) {
    return T::NewFromXML(element).template as<T>();
  } else {
    auto object = makeRef<T>();
    object->readXML(element);
    return object;
  }
}

std::string_view entityName(const CFieldTable& table);

template <class T>
CSharedObjectRef<T> newFromXMLString(std::string_view document) {
  return newFromXML<T>(CXMLService(document, entityName(T::fields())));
}

template <class T>
CSharedObjectRef<T> copyOf(const T& object) {
  return object.copyObject().template as<T>();
}

}  // namespace ustrel
