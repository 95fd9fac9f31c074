#pragma once

#include <stdexcept>

#include <tramoui/platform/object.h>

namespace tramoui::platform {

class Archiver;
class Unarchiver;

/// The classes that a reader of an archive expects at some place. An object of a subclass is
/// decoded as the nearest of its ancestors that is listed; any other object fails the archive.
using AllowedClasses = std::vector<const Class*>;

/// What an `Object` adopts to be archived.
class Coding {
 public:
  virtual void encodeWithCoder(Archiver& coder) const = 0;
  /// Initializes an object fresh from its constructor; false refuses the archive. Unlike other
  /// initializers this is no factory, because children may refer to their parent while it is
  /// decoded.
  virtual bool initWithCoder(Unarchiver& coder) = 0;
  /// An object to take the decoded one's place, or null to keep it.
  virtual ObjectRef awakeAfterUsingCoder() { return nullptr; }

 protected:
  ~Coding() = default;
};

/// Writes a graph of objects as a property list. An object that is met twice is written once.
class Archiver {
 public:
  static std::optional<Data> archive(const ObjectRef& root, Error* error = nullptr);

  /// A property-list value; null writes nothing.
  void encode(const Value& value, std::string_view key);
  void encodeObject(const ObjectRef& object, std::string_view key);
  void encodeObjects(const std::vector<ObjectRef>& objects, std::string_view key);
  /// A reference that decodes as null unless the archive holds the object anyway.
  void encodeConditionalObject(const ObjectRef& object, std::string_view key);

 private:
  Archiver() = default;

  size_t numberOf(const ObjectRef& object);
  size_t add(const ObjectRef& object);

  std::map<ObjectRef, size_t> numbers_;
  Array records_;
  Dictionary values_;  // Of the object being written, as are the references.
  Dictionary references_;
};

/// Thrown by the decoding operations for a damaged archive. `Unarchiver::unarchive` catches it.
struct DecodingFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Unarchiver {
 public:
  static ObjectRef unarchive(const Data& data, const AllowedClasses& allowed,
                             Error* error = nullptr);

  template <class T>
  static std::shared_ptr<T> unarchive(const Data& data, Error* error = nullptr) {
    return std::dynamic_pointer_cast<T>(unarchive(data, {&T::classInfo()}, error));
  }

  // An absent key gives nothing, 0 or false; a value of another type is a `DecodingFailure`.
  std::optional<std::string> decodeString(std::string_view key) const;
  int64_t decodeInteger(std::string_view key) const;
  bool decodeBool(std::string_view key) const { return decodeInteger(key) != 0; }
  ObjectRef decodeObject(const AllowedClasses& allowed, std::string_view key);
  /// A list that the object owns, and which therefore cannot hold it or one of its parents.
  std::vector<ObjectRef> decodeObjects(const AllowedClasses& allowed, std::string_view key);

 private:
  explicit Unarchiver(Array records) : records_(std::move(records)), objects_(records_.size()) {}

  ObjectRef objectAt(const Value& reference, const AllowedClasses& allowed);

  Array records_;
  std::vector<ObjectRef> objects_;
  Value record_;  // Of the object being read.
  std::vector<size_t> unfinished_;
};

}  // namespace tramoui::platform
