#pragma once

#include <tramoui/engine/ustrel/strings.h>
#include <tramoui/engine/ustrel/xml_object.h>
#include <tramoui/platform/keychain.h>

namespace dulvar {

namespace platform = tramoui::platform;

/// A password that stored XML names but never holds. It goes to the keychain when it is first
/// stored, and comes back from there when it is first needed.
///
/// It never replaces an item with another password, since older files may name that item.
class CKeychainSecret {
 public:
  /// Nothing when the keychain no longer has it.
  const ustrel::CStringRef& value(const std::string& server) const;
  void setValue(ustrel::CStringRef value);

  /// `wanted` is the item that it takes if that is free. An element without attributes need not be
  /// written.
  void write(ustrel::XMLElement& element, const platform::KeychainItem& wanted,
             ustrel::XMLForm form) const;
  /// Null when there is no element.
  void read(const ustrel::XMLElement* element);

 private:
  void save(const platform::KeychainItem& wanted) const;

  mutable ustrel::CStringRef value_;
  mutable std::string account_;  // Of the item that has the value; empty while there is none.
};

}  // namespace dulvar
