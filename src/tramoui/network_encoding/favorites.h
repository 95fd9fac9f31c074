#pragma once

#include <tramoui/engine/dulvar/network/sharing_settings.h>
#include <tramoui/network_encoding/host_list.h>

namespace tramoui {

// The sharing preferences' keys.
using dulvar::sharing::KREnablePortRangeKey;
using dulvar::sharing::KRNetworkInterfaceKey;
using dulvar::sharing::KRPasswordKey;
using dulvar::sharing::KRPortRangeCountKey;
using dulvar::sharing::KRPortRangeFromKey;
using dulvar::sharing::KRRequirePasswordKey;
using dulvar::sharing::KRSelectedSharingFavoriteIDKey;
using dulvar::sharing::KRServiceCountEnabledKey;
using dulvar::sharing::KRServiceCountKey;
using dulvar::sharing::KRSharingEnabledKey;
using dulvar::sharing::KRSharingFavoritesKey;
using dulvar::sharing::KRSharingPreferencesChangedNotification;
using dulvar::sharing::KRUseAutomaticServicesKey;

/// The notification that the host posts when it has saved changed groups.
inline constexpr char KRSharingFavoritesChanged[] = "KRSharingFavoritesChanged";
/// The identifier of the group that there is when none is saved.
inline constexpr char KRThisComputerFavoriteID[] = "8D4C6A1E-52B7-4F09-9E33-7A0C1D5B2F64";

/// The computer groups as they were saved in the user defaults when this was last refreshed.
class KRNetworkEncodingFavorites : public Object {
  TRAMO_OBJECT(KRNetworkEncodingFavorites)

 public:
  using Group = KRNetworkEncodingHostList;
  using Groups = std::vector<Group::Ref>;

  static std::shared_ptr<KRNetworkEncodingFavorites> init();
  static Strings favoriteNames() { return init()->names(); }

  /// With no group saved, the list holds that of this computer.
  void refresh();
  /// Saves the groups, and their members' passwords in the keychain.
  void flush();

  Dictionary toDict() const;
  /// Groups without an identifier are dropped, and so is this computer as a remote member.
  void fromDict(const Dictionary& saved);
  std::string description() const override { return Value(toDict()).description(); }

  Groups favorites() const { return groups_; }
  void setFavorites(Groups groups);
  void clearFavorites() { groups_.clear(); }
  bool addFavorite(const Group::Ref& group);
  /// By identity.
  bool removeFavorite(const Group::Ref& group) { return std::erase(groups_, group) > 0; }

  size_t favoriteCount() const { return groups_.size(); }
  /// "" for a group without one.
  Strings names() const;
  // Null when there is none.
  Group::Ref favoriteWithIndex(size_t index) const;
  Group::Ref findFavoriteWithName(const Group::Text& name) const;
  Group::Ref findFavoriteWithUniqueID(const Group::Text& uniqueID) const;

 private:
  KRNetworkEncodingFavorites() = default;

  Group::Ref find(const Group::Text& (Group::*field)() const, const Group::Text& wanted) const;

  Groups groups_;
};

/// The saved groups, loaded anew at each `KRSharingFavoritesChanged`.
class KRSharingFavorites : public Object {
  TRAMO_OBJECT(KRSharingFavorites)

 public:
  using Group = KRNetworkEncodingHostList;

  static std::shared_ptr<KRSharingFavorites> init();

  void sharingFavoritesChanged();

  KRNetworkEncodingFavorites::Groups favorites() const { return list_->favorites(); }
  size_t favoriteCount() const { return list_->favoriteCount(); }
  Strings favoriteNames() const { return list_->names(); }

  /// The first group, which there always is.
  Group::Ref favoriteForThisComputer() const { return favoriteWithIndex(0); }
  // Null when there is none.
  Group::Ref favoriteWithIndex(size_t index) const { return list_->favoriteWithIndex(index); }
  Group::Ref favoriteWithName(const Group::Text& name) const {
    return list_->findFavoriteWithName(name);
  }
  Group::Ref favoriteWithUniqueID(const Group::Text& id) const {
    return list_->findFavoriteWithUniqueID(id);
  }

 private:
  KRSharingFavorites();

  std::shared_ptr<KRNetworkEncodingFavorites> list_;
  Observation changes_;
};

}  // namespace tramoui
