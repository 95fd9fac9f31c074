#pragma once

#include <tramoui/engine/ustrel/strings.h>
#include <tramoui/platform/keychain.h>

namespace dulvar {

namespace platform = tramoui::platform;

/// The keys of the sharing settings in the user defaults.
namespace sharing {

inline constexpr char KRSharingEnabledKey[] = "KRSharingEnabled";
inline constexpr char KRRequirePasswordKey[] = "KRRequirePassword";
/// Only in settings saved before the password moved to the keychain.
inline constexpr char KRPasswordKey[] = "KRPassword";
inline constexpr char KRSharingFavoritesKey[] = "KRSharingFavorites";
inline constexpr char KRSelectedSharingFavoriteIDKey[] = "KRSelectedSharingFavoriteID";
inline constexpr char KRServiceCountEnabledKey[] = "KRServiceCountEnabled";
/// The number of services beyond the first.
inline constexpr char KRServiceCountKey[] = "KRServiceCount";
inline constexpr char KRUseAutomaticServicesKey[] = "KRUseAutomaticServices";
inline constexpr char KRNetworkInterfaceKey[] = "KRNetworkInterface";
inline constexpr char KREnablePortRangeKey[] = "KREnablePortRange";
inline constexpr char KRPortRangeFromKey[] = "KRPortRangeFrom";
inline constexpr char KRPortRangeCountKey[] = "KRPortRangeCount";

/// Distributed. Its user information, if any, has the keys that changed.
inline constexpr char KRSharingPreferencesChangedNotification[] = "KRSharingPreferencesChanged";

}  // namespace sharing

/// The configuration of this computer's services, as it is when the object is made.
class CDulvarConfigFile {
 public:
  /// Where the password of this computer's services is kept, for every application alike.
  static platform::KeychainItem passwordItem() { return {"com.velnor.gravlo.sharing", "services"}; }

  CDulvarConfigFile();

  bool isPasswordSet() const { return password_.has_value(); }
  const ustrel::CStringRef& password() const { return password_; }

 private:
  ustrel::CStringRef password_;
};

/// The identities of this computer's services of one kind, in the order of their instances. Only
/// the user can read the file.
class CServiceConfigFile {
 public:
  struct Entry {
    ustrel::CStringRef serviceID;
    /// Opens every service of the kind.
    ustrel::CStringRef sharedKey;
    /// Opens this one, where it has a key of its own.
    ustrel::CStringRef accessKey;
  };

  /// Without a file there are no entries. One that cannot be read throws.
  explicit CServiceConfigFile(std::string_view serviceKind);

  const std::string& path() const { return path_; }
  void save() const;

  std::vector<Entry> entries;

 private:
  std::string path_;
};

struct CSharedStorageUtils {
  /// The folders through which other computers read sources and hand back outputs.
  static platform::Strings baseDirectoriesForAutomaticFileSharing();
  /// No error when all of them exist afterwards.
  static platform::Error createBaseDirectoriesForAutomaticFileSharing();
};

}  // namespace dulvar
