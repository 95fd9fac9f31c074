#pragma once

#include <tramoui/platform/object.h>

namespace tramoui::platform {

/// How a script addresses an object: a key of its container and, in a list, an index or a name.
struct ObjectSpecifier {
  enum class Form { Property, Index, Name };

  /// The class that stands above everything without a container.
  static constexpr char kApplicationClass[] = "Application";

  // `container` may be null, for the application.
  static ObjectSpecifier property(const ObjectRef& container, std::string key);
  static ObjectSpecifier indexed(const ObjectRef& container, std::string key, size_t index);
  static ObjectSpecifier named(const ObjectRef& container, std::string key, std::string name);

  /// For example `targets[1] of jobs[0] of batch`.
  std::string description() const;
  bool operator==(const ObjectSpecifier& other) const;

  Form form = Form::Property;
  std::string containerClass;
  std::shared_ptr<const ObjectSpecifier> container;
  std::string key;
  size_t index = kNotFound;
  std::string name;
};

/// What an object adopts that scripts can address, the host's own containers among them.
class Scriptable {
 public:
  virtual ObjectSpecifier objectSpecifier() = 0;

 protected:
  ~Scriptable() = default;
};

}  // namespace tramoui::platform
