#include <tramoui/job_actions/auth_token_manager.h>
#include <tramoui/job_actions/share_info_modal.h>
#include <tramoui/job_actions/site_actions.h>
#include <tramoui/job_actions/web_authentication_panel.h>
#include <tramoui/job_actions/youtube_action.h>
#include <tramoui/platform/notification_center.h>
#include <tramoui/platform/run_loop.h>

#include "support/memory_keychain.h"
#include "support/scripted_host.h"

namespace tramoui::test {
namespace {

using Panel = JAWebAuthenticationPanel;
using Manager = GoogleAuthTokenManager;
using Code = SignInCloseCode;
using Policy = Manager::NavigationPolicy;

URL url(std::string_view text) {
  return URL::parse(text).value();
}

struct Site : dulvar::SiteAccounts {
  std::optional<Verdict> checkAccount(std::string_view, const std::string&,
                                      const std::string& password) override {
    return Verdict{password == "right", "Wrong password."};
  }
};

struct Browser : WebSession, WebLoginView, std::enable_shared_from_this<Browser> {
  std::shared_ptr<WebLoginView> makeLoginView(const std::weak_ptr<Manager>&) override {
    return shared_from_this();
  }
  void startConnection(const URL& address) override {
    events.push_back("start " + address.string());
  }
  void cancelConnection() override { events.emplace_back("cancel"); }
  void load(const URL& address) override { events.push_back("load " + address.string()); }

  Strings events;
};

// What a host with a client for the site makes of the action. The password says how to refuse.
class HostAction : public YouTubeJobAction {
  TRAMO_JOB_ACTION_OF_KIND(HostAction, dulvar::CYouTubeJobAction)

 public:
  bool setAndValidateUsername(const std::string&, const std::string& password,
                              Error* error) override {
    if (password == "web") return fail(error, {"Site", 1, webLoginRequiredErrorString()});
    if (password != "code") return false;
    return fail(error, {"Site", 2, Dictionary{{kSignInReasonKey, kLoginApprovalCodeRequired}}});
  }
  bool setAndValidateLoginApprovalCode(const std::string& code, Error* error) override {
    return code == "123" || fail(error, {"Site", 3, "Wrong code."});
  }
  std::optional<URL> webLoginURL() const override { return url("https://site.example/in?x=1"); }
};

const Class& HostAction::classInfo() {
  static const Class info = describe<Self, YouTubeJobAction>("HostAction");
  return info;
}

struct SignIn : testing::Test {
  std::shared_ptr<Panel> beginSheet() {
    const auto temporary = HostAction::init();
    action = temporary;
    auto panel = Panel::webAuthenticationPanel(temporary);
    panel->beginSheetModalForWindow(presenter->window, [this](Code code) {
      EXPECT_FALSE(action.expired());
      ends.push_back(code);
    });
    return panel;
  }

  static void enter(Panel& panel, const std::string& password) {
    panel.setPassword(password);
    panel.ok();
  }

  std::shared_ptr<MemoryKeychain> keychain = MemoryKeychain::install();
  std::shared_ptr<ScriptedPresenter> presenter = install<PanelPresenter, ScriptedPresenter>();
  std::shared_ptr<Browser> browser = install<WebSession, Browser>();
  std::weak_ptr<HostAction> action;
  std::vector<Code> ends;
  std::vector<bool> cancellations;
  SignInCompletion completion = [this](bool isCancelled, const Error&) {
    cancellations.push_back(isCancelled);
  };
};

TEST_F(SignIn, TheSheetStaysUntilTheSiteAcceptsOrTheUserCancels) {
  install<dulvar::SiteAccounts, Site>();
  VimeoJobAction::init()->validateUsernamePasswordIfNeeded(presenter->window, completion);
  const auto panel = presenter->panel<Panel>();
  ASSERT_TRUE(panel && panel->icon());
  EXPECT_EQ(panel->title(), VimeoJobAction::classDisplayName());
  EXPECT_EQ(panel->error(), "");
  panel->setUserName("ann");
  enter(*panel, "wrong");
  EXPECT_EQ(presenter->redrawn, localizedString("VerifyingLogin"));
  EXPECT_EQ(panel->error(), "Wrong password.");
  EXPECT_THAT(cancellations, IsEmpty());
  enter(*panel, "right");
  panel->cancel();
  EXPECT_THAT(cancellations, ElementsAre(false));

  // That account is now the default, and another site needs none.
  VimeoJobAction::init()->validateUsernamePasswordIfNeeded(presenter->window, completion);
  CNNiReportJobAction::init()->validateUsernamePasswordIfNeeded(presenter->window, completion);
  YoukuJobAction::init()->validateUsernamePasswordIfNeeded(presenter->window, completion);
  presenter->panel<Panel>()->cancel();
  EXPECT_THAT(cancellations, ElementsAre(false, false, false, true));
}

TEST_F(SignIn, WithoutTheHostsServicesNothingPassesAndNothingHangs) {
  HostServices::shared().install<PanelPresenter>(nullptr);
  const auto tudou = TudouJobAction::init();
  Error error;
  EXPECT_FALSE(tudou->setAndValidateUsername("ann", "right", &error));
  EXPECT_EQ(error, Error(kPlatformErrorDomain, 0, localizedString("SiteUnavailableMsg")));
  tudou->validateUsernamePasswordIfNeeded(nullptr, completion);
  YouTubeJobAction::init()->validateUsernamePasswordIfNeeded(nullptr, completion);
  EXPECT_THAT(cancellations, ElementsAre(true, true));

  const CapturedLog log;
  tudou->jobActionRef().get()->setFailing(true);
  EXPECT_TRUE(tudou->validateUsernamePassword());
}

TEST_F(SignIn, AnApprovalCodeTakesThePlaceOfThePassword) {
  const auto panel = beginSheet();
  enter(*panel, "refused without a word");
  EXPECT_EQ(panel->error(), "");
  enter(*panel, "code");
  EXPECT_FALSE(panel->password());
  enter(*panel, "999");
  EXPECT_EQ(panel->loginApprovalCode(), "999");
  EXPECT_EQ(panel->error(), "Wrong code.");
  enter(*panel, "123");
  EXPECT_THAT(ends, ElementsAre(Code::SignedIn));
  EXPECT_TRUE(action.expired());
}

TEST_F(SignIn, TheWebLoginTakesOneTokenAndOnlyFromTheService) {
  Strings tokens;
  const auto listener = NotificationCenter::defaultCenter().addObserver(
      GoogleTokenWasApprovedNotification, [&](const Notification& notification) {
        tokens.push_back(std::dynamic_pointer_cast<AccountToken>(notification.object)->string());
      });
  enter(*beginSheet(), "web");
  const auto manager = presenter->panel<Manager>();
  ASSERT_TRUE(manager);
  EXPECT_TRUE(manager->connectionWillSendRequest(url("https://login.velnor.example/next")));
  EXPECT_FALSE(manager->connectionWillSendRequest(url("https://site.example/form")));
  RunLoop::main().runPending();
  EXPECT_THAT(browser->events, ElementsAre("start https://login.velnor.example/site.example/in?x=1",
                                           "cancel", "load https://site.example/form"));

  const URL service = Manager::serviceURL();
  EXPECT_EQ(manager->decidePolicyForNavigationAction(url("https://a.example"), service),
            Policy::Use);
  for (const char* origin :
       {"https://site.example/", "http://login.velnor.example/",
        "https://login.velnor.example:8443/", "https://login.velnor.example.evil.example/",
        "https://login.velnor.example@evil.example/"}) {
    EXPECT_EQ(manager->decidePolicyForNavigationAction(url("account:///forged"), url(origin)),
              Policy::Ignore);
  }
  EXPECT_THAT(ends, IsEmpty());
  manager->decidePolicyForNavigationAction(url("account://done/a/first"), service);
  manager->decidePolicyForNavigationAction(url("account://done/a/second"), service);
  EXPECT_THAT(tokens, ElementsAre("first"));
  EXPECT_EQ(manager->currentToken(), "first");
  EXPECT_THAT(ends, ElementsAre(Code::SignedIn));
  EXPECT_TRUE(action.expired());
}

TEST_F(SignIn, AWebLoginThatCannotGoOnEndsAsCancelled) {
  const CapturedLog log;
  enter(*beginSheet(), "web");
  const std::weak_ptr manager = presenter->panel<Manager>();
  manager.lock()->cancelButtonPressed();
  EXPECT_TRUE(manager.expired());

  presenter->hasSheet = true;
  presenter->whileModal = [&] {
    EXPECT_THAT(browser->events.back(), HasSubstr("start"));
    presenter->panel<Manager>()->didFailLoading();
  };
  enter(*beginSheet(), "web");

  HostServices::shared().install<WebSession>(nullptr);
  enter(*beginSheet(), "web");
  EXPECT_THAT(log.text(), HasSubstr("couldn't load GoogleAuthTokenUI"));

  HostServices::shared().install<WebSession>(browser);
  presenter->window = nullptr;
  enter(*beginSheet(), "web");
  YouTubeJobAction::init()->handleWebLogin([&](Code code) { ends.push_back(code); });
  EXPECT_EQ(ends, std::vector(5, Code::Cancelled));
}

TEST_F(SignIn, AModalWebLoginKeepsItsLoadsMovingInSlices) {
  struct Pumping : ScriptedPresenter {
    // Every second slice sees the load through.
    bool runHeldBackEvents(double seconds) override {
      slices.push_back(seconds);
      if (slices.size() % 2 == 0) panel<Manager>()->connectionDidFinishLoading();
      return true;
    }
    std::vector<double> slices;
  };
  const auto pumping = install<PanelPresenter, Pumping>();
  presenter = pumping;
  ManualClock clock;
  pumping->hasSheet = true;
  pumping->whileModal = [&] {
    const auto manager = pumping->panel<Manager>();
    RunLoop::main().runPending();
    EXPECT_THAT(pumping->slices, ElementsAre(0.5, 0.5));
    manager->webViewWillSendRequest();
    clock.advance(0.09);
    EXPECT_EQ(pumping->slices.size(), 2);
    clock.advance(0.02);
    EXPECT_EQ(pumping->slices.size(), 4);
    manager->webViewWillSendRequest();
    manager->cancelButtonPressed();
  };
  enter(*beginSheet(), "web");
  EXPECT_THAT(ends, ElementsAre(Code::Cancelled));
  clock.advance(1);
  EXPECT_EQ(pumping->slices.size(), 4);
}

TEST_F(SignIn, APanelRunsModallyWithoutACheckAndASheetEndsWithoutAHandler) {
  auto panel = Panel::initWithDelegate(HostAction::init());
  presenter->whileModal = [&] { panel->ok(); };
  EXPECT_EQ(panel->runModal(), Code::SignedIn);
  presenter->whileModal = [&] { panel->cancel(); };
  EXPECT_EQ(panel->runModal(), Code::Cancelled);

  panel->beginSheetModalForWindow(presenter->window, nullptr);
  const std::weak_ptr weak = std::exchange(panel, nullptr);
  weak.lock()->ok(0);
  EXPECT_TRUE(weak.expired());
}

TEST_F(SignIn, TheShareAlertAnswersItsButtonAndItsCheckbox) {
  using Close = KRShareInfoModal::CloseCode;
  std::optional<Close> answer;
  KRShareInfoModal::youtubeShareInfoModal()->beginSheetModalForWindow(
      presenter->window, [&](Close code) { answer = code; });
  const auto alert = presenter->panel<KRShareInfoModal>();
  ASSERT_TRUE(alert && alert->icon());
  alert->suppresionButtonClicked(true);
  EXPECT_EQ(alert->suppressionState(), 0);
  presenter->acceptsText = false;
  alert->okButtonClicked();
  EXPECT_FALSE(answer);
  presenter->acceptsText = true;
  alert->okButtonClicked();
  EXPECT_EQ(answer, Close::OK);

  alert->setAlternativeButtonTitle("Not just yet");
  presenter->whileModal = [&] { alert->altButtonClicked(); };
  EXPECT_EQ(alert->runModal(), Close::Alternative);
  EXPECT_EQ(alert->okButtonWidth(), 12 * 7 + 40);
}

}  // namespace
}  // namespace tramoui::test
