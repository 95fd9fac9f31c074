#pragma once

#include <tramoui/network_encoding/favorites.h>
#include <tramoui/platform/user_defaults.h>

namespace tramoui::test {

/// Of enabled members; "localhost" is this computer.
inline KRNetworkEncodingHostList::Ref groupOf(const Strings& hostIDs) {
  auto group = KRNetworkEncodingHostList::init();
  group->setName("Farm");
  group->setUniqueID("farm");
  group->setAutomaticFileSharing(false);
  for (const std::string& id : hostIDs) {
    const auto host = KRNetworkEncodingHost::init();
    host->setHostID(id);
    host->setHostName("Computer " + id);
    host->setIsEnabled(true);
    host->setIsLocal(id == "localhost");
    group->addHost(host);
  }
  return group;
}

/// Saves `group` after that of this computer, and selects it.
inline void select(const KRNetworkEncodingHostList::Ref& group) {
  const auto favorites = KRNetworkEncodingFavorites::init();
  favorites->setFavorites({favorites->favoriteWithIndex(0), group});
  favorites->flush();
  platform::UserDefaults::standard().setObject(group->uniqueID(), KRSelectedSharingFavoriteIDKey);
}

}  // namespace tramoui::test
