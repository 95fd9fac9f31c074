#include <utility>

#include <tramoui/job_actions/auth_token_manager.h>
#include <tramoui/platform/notification_center.h>
#include <tramoui/platform/run_loop.h>
#include <tramoui/platform/user_defaults.h>

namespace tramoui {

using namespace platform;

namespace {

using Manager = GoogleAuthTokenManager;

constexpr char kUsualServiceURL[] = "https://login.velnor.example/";
constexpr char kTokenScheme[] = "account";
constexpr int kSecurePort = 443;
constexpr double kEventSlice = 0.5;
constexpr double kResumeDelay = 0.1;

bool isOnServiceHost(const URL& url) {
  return equalsIgnoringASCIICase(url.host(), Manager::serviceURL().host());
}

bool isService(const URL& url) {
  return url.scheme() == "https" && isOnServiceHost(url) &&
         url.port().value_or(kSecurePort) == Manager::serviceURL().port().value_or(kSecurePort);
}

// The site's host, path and query go after the service's address. Nothing for a URL without a host.
std::optional<URL> loginAddress(const URL& site) {
  if (site.host().empty()) return std::nullopt;
  const std::string& text = site.string();
  return URL::parse(Manager::serviceURL().string() + text.substr(text.find("//") + 2));
}

}  // namespace

const Class& AccountToken::classInfo() {
  static const Class info = describe<Self, Object>("AccountToken");
  return info;
}

const Class& Manager::classInfo() {
  static const Class info =
      describe<Self, PanelController>("GoogleAuthTokenManager")
          .property("currentToken", &Self::currentToken, &Self::setCurrentToken)
          .property("isDoneButtonEnabled", &Self::isDoneButtonEnabled);
  return info;
}

std::shared_ptr<Manager> Manager::shared() {
  static const auto& manager = *new std::shared_ptr(init());
  return manager;
}

std::shared_ptr<Manager> Manager::init() {
  auto manager = construct<Manager>();
  manager->loadNib();
  return manager;
}

URL Manager::serviceURL() {
  std::string text = UserDefaults::standard().stringForKey(KRWebLoginServiceURLKey).value_or("");
  if (!text.ends_with('/')) text += '/';
  const auto chosen = URL::parse(text);
  const bool isUsable = chosen && chosen->scheme() == "https" && !chosen->host().empty();
  return isUsable ? *chosen : *URL::parse(kUsualServiceURL);
}

void Manager::loadNib() {
  if (!view_) view_ = HostServices::shared().get<WebSession>()->makeLoginView(weakly(this));
  if (!view_) logLine("*** GoogleAuthTokenManager couldn't load GoogleAuthTokenUI nib.");
}

void Manager::setCurrentToken(const std::optional<std::string>& token) {
  assign("currentToken", token_, token);
}

void Manager::displayGoogleWebLoginAlertInWindow(const std::shared_ptr<Window>& window,
                                                 const URL& webLoginURL, Completion completion) {
  const auto self = retain(this);
  while (completion_) finish(true);
  completion_ = std::move(completion);
  setCurrentToken(std::nullopt);
  assign("isDoneButtonEnabled", isDoneButtonEnabled_, false);
  loadNib();
  const auto address = loginAddress(webLoginURL);
  if (!window || !view_ || !address) return finish(true);
  dropSheet(window, *address);
}

void Manager::dropSheet(const std::shared_ptr<Window>& window, const URL& address) {
  // The number tells this login from one that its completion may start.
  const auto isGoingOn = [this, login = ++loginCount_] {
    return completion_ && loginCount_ == login;
  };
  const auto cancelIfUnfinished = [this, isGoingOn](int = 0) {
    if (isGoingOn()) finish(true);
  };
  if (PanelPresenter::shared()->showsSheet(*window)) {
    // A modal session returns only when the login has ended, so the load must be under way first.
    startConnection(address);
    if (isGoingOn()) runModalSession();
    cancelIfUnfinished();
  } else {
    beginSheet(window, cancelIfUnfinished);
    if (isGoingOn()) startConnection(address);
  }
}

void Manager::startConnection(const URL& address) {
  hasConnection_ = true;
  isLoadDone_ = false;
  scheduleConnectionEvents(0);
  view_->startConnection(address);
}

void Manager::scheduleConnectionEvents(double delay) {
  RunLoop::main().postAfter(delay, [weak = weakly(this)] {
    if (const auto self = weak.lock()) self->handleConnectionEvents();
  });
}

void Manager::handleConnectionEvents() {
  const auto self = retain(this);
  while (hasConnection_ && !isLoadDone_) {
    if (!PanelPresenter::shared()->runHeldBackEvents(kEventSlice)) return;
  }
}

bool Manager::connectionWillSendRequest(const URL& url) {
  if (!completion_) return false;
  if (isOnServiceHost(url)) return true;
  view_->cancelConnection();
  RunLoop::main().post([weak = weakly(this), view = view_, url] {
    if (const auto self = weak.lock(); self && self->view_ == view) view->load(url);
  });
  return false;
}

void Manager::webViewWillSendRequest() {
  if (completion_ && std::exchange(isLoadDone_, false)) scheduleConnectionEvents(kResumeDelay);
}

Manager::NavigationPolicy Manager::decidePolicyForNavigationAction(const URL& url,
                                                                   const URL& origin) {
  if (!completion_) return NavigationPolicy::Ignore;
  if (url.scheme() != kTokenScheme) {
    return view_->canHandle(url) ? NavigationPolicy::Use : NavigationPolicy::Ignore;
  }
  const std::string token = url.lastPathComponent();
  if (isService(origin) && !token.empty() && token != "/") {
    const auto self = retain(this);
    setCurrentToken(token);
    assign("isDoneButtonEnabled", isDoneButtonEnabled_, true);
    done();
  }
  return NavigationPolicy::Ignore;
}

void Manager::finish(bool isCancelled) {
  const auto completion = std::exchange(completion_, std::nullopt);
  if (!completion) return;
  const auto self = retain(this);
  closeSheet();
  cleanUpWebLoginUI();
  if (!isCancelled) {
    NotificationCenter::defaultCenter().post(
        GoogleTokenWasApprovedNotification,
        token_ ? std::make_shared<AccountToken>(*token_) : nullptr);
  }
  if (*completion) (*completion)(isCancelled);
}

void Manager::closeSheet() {
  isLoadDone_ = true;
  close(0);
}

void Manager::cleanUpWebLoginUI() {
  auto view = std::exchange(view_, nullptr);
  if (std::exchange(hasConnection_, false)) view->cancelConnection();
  // The view may be in the middle of the report that has ended the login.
  if (view) RunLoop::main().post([view = std::move(view)] {});
}

}  // namespace tramoui
