#pragma once

#include <functional>

#include <tramoui/engine/ustrel/strings.h>
#include <tramoui/platform/host_services.h>

namespace dulvar {

/// Each an identifier and its display text.
using Choices = std::vector<std::pair<std::string, std::string>>;

/// The host's way to the video sites, each known by the kind of its action.
class SiteAccounts : public ustrel::platform::HostService {
 public:
  struct Verdict {
    bool isAccepted = false;
    /// Why not, for the user.
    ustrel::CStringRef message;
  };

  /// Nothing when the site cannot be asked. It may take its time: the sign-in panel says so.
  virtual std::optional<Verdict> checkAccount(std::string_view /*site*/,
                                              const std::string& /*username*/,
                                              const std::string& /*password*/) {
    return std::nullopt;
  }

  /// `didFetch` may be called on any thread, or never.
  virtual void fetchCategories(std::string_view /*site*/,
                               const std::function<void(Choices)>& /*didFetch*/) {}
};

/// The account with which new actions for one site start. Its password is in the keychain alone.
class CDefaultAccount {
 public:
  explicit CDefaultAccount(std::string_view site) : site_(site) {}

  ustrel::CStringRef defaultUsername() const;
  void setDefaultUsername(const ustrel::CStringRef& username) const;
  ustrel::CStringRef defaultPassword() const;
  void setDefaultPassword(const ustrel::CStringRef& password) const;

  bool defaultUseSystemAccount() const;
  void setDefaultUseSystemAccount(bool uses) const;
  ustrel::CStringRef defaultSystemAccountLoginID() const;
  void setDefaultSystemAccountLoginID(const ustrel::CStringRef& identifier) const;

 private:
  std::string site_;
};

}  // namespace dulvar
