#include <tramoui/engine/dulvar/network/network_utils.h>
#include <tramoui/network_encoding/favorites.h>
#include <tramoui/network_encoding/host_passwords.h>
#include <tramoui/platform/notification_center.h>
#include <tramoui/platform/user_defaults.h>

namespace tramoui {

using namespace platform;

namespace {

using Group = KRNetworkEncodingHostList;
using Host = KRNetworkEncodingHost;

Group::Ref groupOfThisComputer() {
  const Host::Ref host = Host::init();
  host->setHostName(localizedString("ThisComputer"));
  host->setHostModel(dulvar::CNetworkUtils::getHostModelName());
  host->setHostID(Host::kLocalMemberID);
  host->setIsLocal(true);
  host->setIsEnabled(true);
  host->setHostState(HostState::Available);
  host->setHostTrustInfo(TrustInfo::Trusted);

  Group::Ref group = Group::init();
  group->setName(host->hostName());
  group->setUniqueID(KRThisComputerFavoriteID);
  group->setIsLocal(true);
  group->setAutomaticFileSharing(false);
  group->addHost(host);
  return group;
}

}  // namespace

const Class& KRNetworkEncodingFavorites::classInfo() {
  static const Class info = describe<Self, Object>("KRNetworkEncodingFavorites")
                                .property("favorites", &Self::favorites, &Self::setFavorites)
                                .property("favoriteCount", &Self::favoriteCount);
  return info;
}

std::shared_ptr<KRNetworkEncodingFavorites> KRNetworkEncodingFavorites::init() {
  auto favorites = construct<Self>();
  favorites->refresh();
  return favorites;
}

void KRNetworkEncodingFavorites::refresh() {
  const auto change = changing("favorites");
  fromDict(UserDefaults::standard().objectForKey(KRSharingFavoritesKey).as<Dictionary>());
  if (groups_.empty()) addFavorite(groupOfThisComputer());
}

void KRNetworkEncodingFavorites::flush() {
  // First, since the defaults may be where an old password is now.
  for (const Group::Ref& group : groups_) {
    for (const auto& [id, host] : group->hosts()) host->savePassword();
  }
  UserDefaults& defaults = UserDefaults::standard();
  defaults.setObject(toDict(), KRSharingFavoritesKey);
  if (Error error; !defaults.synchronize(&error)) {
    logFormat("-[%@ %@] returned an error: %@", className(), __func__, error);
  }
}

Dictionary KRNetworkEncodingFavorites::toDict() const {
  Array saved;
  for (const Group::Ref& group : groups_) saved.emplace_back(group->toDict());
  return {{"favorites", saved}};
}

void KRNetworkEncodingFavorites::fromDict(const Dictionary& saved) {
  Groups groups;
  for (const Value& entry : lookUp(saved, "favorites").as<Array>()) {
    const Group::Ref group = Group::init();
    group->fromDict(entry.as<Dictionary>());
    if (!group->uniqueID()) continue;
    group->removeHost(group->findHostWithID(Host::localHostID()));
    groups.push_back(group);
  }
  setFavorites(std::move(groups));
}

void KRNetworkEncodingFavorites::setFavorites(Groups groups) {
  std::erase(groups, nullptr);
  assign("favorites", groups_, std::move(groups));
}

bool KRNetworkEncodingFavorites::addFavorite(const Group::Ref& group) {
  if (group) groups_.push_back(group);
  return group != nullptr;
}

Strings KRNetworkEncodingFavorites::names() const {
  Strings names;
  for (const Group::Ref& group : groups_) names.push_back(group->name().value_or(""));
  return names;
}

Group::Ref KRNetworkEncodingFavorites::favoriteWithIndex(size_t index) const {
  return index < groups_.size() ? groups_[index] : nullptr;
}

Group::Ref KRNetworkEncodingFavorites::find(const Group::Text& (Group::*field)() const,
                                            const Group::Text& wanted) const {
  for (const Group::Ref& group : groups_) {
    if (wanted && ((*group).*field)() == wanted) return group;
  }
  return nullptr;
}

Group::Ref KRNetworkEncodingFavorites::findFavoriteWithName(const Group::Text& name) const {
  return find(&Group::name, name);
}

Group::Ref KRNetworkEncodingFavorites::findFavoriteWithUniqueID(const Group::Text& uniqueID) const {
  return find(&Group::uniqueID, uniqueID);
}

const Class& KRSharingFavorites::classInfo() {
  static const Class info =
      describe<Self, Object>("KRSharingFavorites")
          .property("favorites", &Self::favorites)
          .property("favoriteCount", &Self::favoriteCount)
          .property("favoriteNames", &Self::favoriteNames)
          .property("favoriteForThisComputer", &Self::favoriteForThisComputer);
  return info;
}

KRSharingFavorites::KRSharingFavorites()
    : list_(KRNetworkEncodingFavorites::init()),
      changes_(NotificationCenter::defaultCenter().addObserver(
          KRSharingFavoritesChanged, [this](const Notification&) { sharingFavoritesChanged(); })) {}

std::shared_ptr<KRSharingFavorites> KRSharingFavorites::init() {
  return construct<Self>();
}

void KRSharingFavorites::sharingFavoritesChanged() {
  HostPasswords::forgetAnswers();
  assign("favorites", list_, KRNetworkEncodingFavorites::init());
}

}  // namespace tramoui
