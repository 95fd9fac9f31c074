#pragma once

#include <tramoui/job_actions/presenter.h>
#include <tramoui/platform/url.h>

namespace tramoui {

class GoogleAuthTokenManager;

/// Its object is an `AccountToken`, or null when there is none.
inline constexpr char GoogleTokenWasApprovedNotification[] = "GoogleTokenWasApprovedNotification";
/// In the user defaults: the https address of the web-login service, if not the usual one.
inline constexpr char KRWebLoginServiceURLKey[] = "KRWebLoginServiceURL";

/// The token is no part of its description.
class AccountToken : public Object {
  TRAMO_OBJECT(AccountToken)

 public:
  explicit AccountToken(std::string token) : token_(std::move(token)) {}

  const std::string& string() const { return token_; }

 private:
  std::string token_;
};

/// The host's web view for one login, without a history, and the connection that starts the login.
/// It reports to the manager on the main thread, until it is released.
class WebLoginView {
 public:
  virtual ~WebLoginView() = default;

  /// Authentication challenges get the system's default handling.
  virtual void startConnection(const URL& url) = 0;
  virtual void cancelConnection() = 0;
  /// In the main frame.
  virtual void load(const URL& url) = 0;
  virtual bool canHandle(const URL& url) {
    return url.scheme() == "https" || url.scheme() == "http";
  }
};

class WebSession : public HostService {
 public:
  /// Null when the host cannot show web pages.
  virtual std::shared_ptr<WebLoginView> makeLoginView(
      const std::weak_ptr<GoogleAuthTokenManager>& /*manager*/) {
    return nullptr;
  }
};

/// The panel of the web login. It catches the account token that the login service hands back.
class GoogleAuthTokenManager : public PanelController {
  TRAMO_OBJECT(GoogleAuthTokenManager)

 public:
  using Completion = std::function<void(bool isCancelled)>;

  enum class NavigationPolicy { Use, Ignore };

  static std::shared_ptr<GoogleAuthTokenManager> shared();
  static std::shared_ptr<GoogleAuthTokenManager> init();
  /// Ends in "/".
  static URL serviceURL();

  /// Asks the host for a view, unless there is one.
  void loadNib();
  /// For the presenter to put into the panel.
  const std::shared_ptr<WebLoginView>& webView() const { return view_; }

  /// As a sheet; modally, and so until the login has ended, when the window already shows one. A
  /// login that cannot be shown or loaded is cancelled, and so is one that was still going on.
  void displayGoogleWebLoginAlertInWindow(const std::shared_ptr<Window>& window,
                                          const URL& webLoginURL, Completion completion);

  const std::optional<std::string>& currentToken() const { return token_; }
  void setCurrentToken(const std::optional<std::string>& token);
  bool isDoneButtonEnabled() const { return isDoneButtonEnabled_; }

  void done() { finish(false); }
  void cancelButtonPressed() { finish(true); }
  /// There is no help to show.
  void help() {}

  // What the view reports.

  /// Whether the connection goes on to `url`. A page outside the service is shown in the view.
  bool connectionWillSendRequest(const URL& url);
  bool connectionCanAuthenticateAgainstProtectionSpace() const { return true; }
  void connectionDidFinishLoading() { isLoadDone_ = true; }
  void webViewWillSendRequest();
  void webViewDidFinishLoading() { isLoadDone_ = true; }
  /// Of the connection, or of the page itself rather than a picture on it.
  void didFailLoading() { finish(true); }
  /// `origin` is the address of the page, or of the redirect, that leads to `url`.
  NavigationPolicy decidePolicyForNavigationAction(const URL& url, const URL& origin);

  /// Keeps a load moving while a modal session holds its events back.
  void handleConnectionEvents();

 private:
  GoogleAuthTokenManager() = default;

  void dropSheet(const std::shared_ptr<Window>& window, const URL& address);
  void startConnection(const URL& address);
  void scheduleConnectionEvents(double delay);
  void finish(bool isCancelled);
  void closeSheet();
  void cleanUpWebLoginUI();

  std::shared_ptr<WebLoginView> view_;
  std::optional<Completion> completion_;  // While a login is going on.
  std::optional<std::string> token_;
  uint64_t loginCount_ = 0;
  bool isDoneButtonEnabled_ = false;
  bool hasConnection_ = false;
  bool isLoadDone_ = false;
};

}  // namespace tramoui
