#pragma once

#include <tramoui/engine/dulvar/actions/simple_actions.h>
#include <tramoui/job_actions/job_action.h>

namespace tramoui {

/// A playlist in the library of the media-store application.
class SonvexPlaylist : public Object {
  TRAMO_OBJECT(SonvexPlaylist)

 public:
  using Ref = std::shared_ptr<SonvexPlaylist>;
  using List = std::vector<Ref>;

  static Ref init() { return construct<SonvexPlaylist>(); }

  const std::optional<std::string>& name() const { return name_; }
  void setName(const std::optional<std::string>& name) { assign("name", name_, name); }
  /// Whether it is the whole library.
  bool isMaster() const { return isMaster_; }
  void setMaster(bool isMaster) { assign("isMaster", isMaster_, isMaster); }

 private:
  SonvexPlaylist() = default;

  std::optional<std::string> name_;
  bool isMaster_ = false;
};

/// The library's playlists, as the host has set them.
class SonvexPlaylistManager : public Object {
  TRAMO_OBJECT(SonvexPlaylistManager)

 public:
  static const std::shared_ptr<SonvexPlaylistManager>& sharedSonvexPlaylistManager();

  /// The first read also schedules `requestPlaylists`.
  SonvexPlaylist::List playlists();
  void setPlaylists(SonvexPlaylist::List playlists);
  /// The application takes no such request: the list arrives through `setPlaylists`.
  void requestPlaylists() {}

 private:
  SonvexPlaylistManager() = default;

  SonvexPlaylist::List playlists_;
  bool isRequested_ = false;
};

/// Adds the outputs to the library of the media-store application.
class SonvexJobAction : public JobAction {
  TRAMO_JOB_ACTION_OF_KIND(SonvexJobAction, dulvar::CSonvexJobAction)

 public:
  static SonvexPlaylist::List classPlaylists();
  static SonvexPlaylist::Ref masterPlaylist();
  static SonvexPlaylist::Ref playlistWithName(std::string_view name);

  /// For several jobs, a text that says that each gets its own.
  Text title() const override;
  void setTitle(const Text& title) override;

  SonvexPlaylist::List playlists() const { return classPlaylists(); }
  /// The master playlist stands for none. Null when the library has no playlist of the name.
  SonvexPlaylist::Ref playlist() const;
  void setPlaylist(const SonvexPlaylist::Ref& playlist);
  Text playlistName() const;
  void setPlaylistName(const Text& name);

 protected:
  SonvexJobAction() = default;

  void didInitialize() override;

 private:
  Observation playlistsObservation_;
};

}  // namespace tramoui
