#include <algorithm>

#include <tramoui/job_actions/sonvex_action.h>
#include <tramoui/platform/run_loop.h>

namespace tramoui {

using namespace platform;

namespace {

using Sonvex = dulvar::CSonvexJobAction;
using Manager = SonvexPlaylistManager;
using Text = JAOptional::Text;

template <class Test>
SonvexPlaylist::Ref firstPlaylist(const Test& test) {
  const auto playlists = SonvexJobAction::classPlaylists();
  const auto found = std::ranges::find_if(playlists, test);
  return found != playlists.end() ? *found : nullptr;
}

}  // namespace

const Class& SonvexPlaylist::classInfo() {
  static const Class info = describe<Self, Object>("SonvexPlaylist")
                                .property("name", &Self::name, &Self::setName)
                                .property("isMaster", &Self::isMaster, &Self::setMaster);
  return info;
}

const Class& Manager::classInfo() {
  static const Class info = describe<Self, Object>("SonvexPlaylistManager")
                                .property("playlists", &Self::playlists, &Self::setPlaylists);
  return info;
}

const std::shared_ptr<Manager>& Manager::sharedSonvexPlaylistManager() {
  static const auto& manager = *new std::shared_ptr(construct<Manager>());
  return manager;
}

SonvexPlaylist::List Manager::playlists() {
  if (!isRequested_) {
    RunLoop::main().post([] { sharedSonvexPlaylistManager()->requestPlaylists(); });
  }
  isRequested_ = true;
  return playlists_;
}

void Manager::setPlaylists(SonvexPlaylist::List playlists) {
  std::erase(playlists, nullptr);
  assign("playlists", playlists_, std::move(playlists));
}

const Class& SonvexJobAction::classInfo() {
  static const Class info =
      describe<Self, JobAction>("SonvexJobAction")
          .property("title", &Self::title, &Self::setTitle)
          .property("playlists", &Self::playlists)
          .property("playlist", &Self::playlist, &Self::setPlaylist)
          .property("playlistName", &Self::playlistName, &Self::setPlaylistName)
          .affectedBy("title", {"jobCount"})
          .affectedBy("playlist", {"playlistName", "playlists"})
          .mutableKeys({"title", "playlist"});
  return info;
}

void SonvexJobAction::didInitialize() {
  playlistsObservation_ = Manager::sharedSonvexPlaylistManager()->observe(
      "playlists", ObservingOptions::Prior, [this](const Change& change) {
        change.isPrior ? willChangeValueForKey("playlists") : didChangeValueForKey("playlists");
      });
}

SonvexPlaylist::List SonvexJobAction::classPlaylists() {
  return Manager::sharedSonvexPlaylistManager()->playlists();
}

SonvexPlaylist::Ref SonvexJobAction::masterPlaylist() {
  return firstPlaylist(&SonvexPlaylist::isMaster);
}

SonvexPlaylist::Ref SonvexJobAction::playlistWithName(std::string_view name) {
  return firstPlaylist([&](const auto& playlist) { return playlist->name() == name; });
}

Text SonvexJobAction::title() const {
  return guarded(this, {}, [&] { return shownTitle(engineRef<Sonvex>()->title); });
}

void SonvexJobAction::setTitle(const Text& title) {
  store("title", &Sonvex::title, title);
}

SonvexPlaylist::Ref SonvexJobAction::playlist() const {
  const Text name = playlistName();
  return name ? playlistWithName(*name) : masterPlaylist();
}

void SonvexJobAction::setPlaylist(const SonvexPlaylist::Ref& playlist) {
  const auto change = changing("playlist");
  setPlaylistName(playlist && !playlist->isMaster() ? playlist->name() : std::nullopt);
}

Text SonvexJobAction::playlistName() const {
  return stored(&Sonvex::playlistName);
}

void SonvexJobAction::setPlaylistName(const Text& name) {
  store("playlistName", &Sonvex::playlistName, name);
}

}  // namespace tramoui
