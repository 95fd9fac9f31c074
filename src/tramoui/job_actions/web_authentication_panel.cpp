#include <utility>

#include <tramoui/engine/dulvar/string_support.h>
#include <tramoui/job_actions/web_authentication_panel.h>

namespace tramoui {

using namespace platform;

using Panel = JAWebAuthenticationPanel;

const Class& Panel::classInfo() {
  static const Class info =
      describe<Self, PanelController>("JAWebAuthenticationPanel")
          .property("phase", &Self::phase)
          .property("title", &Self::title, &Self::setTitle)
          .property("icon", &Self::icon, &Self::setIcon)
          .property("userNameLabel", &Self::userNameLabel, &Self::setUserNameLabel)
          .property("passwordLabel", &Self::passwordLabel, &Self::setPasswordLabel)
          .property("userName", &Self::userName, &Self::setUserName)
          .property("password", &Self::password, &Self::setPassword)
          .property("loginApprovalCode", &Self::loginApprovalCode, &Self::setLoginApprovalCode)
          .property("error", &Self::error, &Self::setError);
  return info;
}

std::shared_ptr<Panel> Panel::initWithDelegate(Delegate delegate) {
  auto panel = construct<Panel>();
  panel->delegate_ = delegate;
  panel->keptDelegate_ = std::move(delegate);
  return panel;
}

const Panel::Text& Panel::password() const {
  return phase_ == Phase::ApprovalCode ? approvalCode_ : password_;
}

void Panel::setPassword(const Text& password) {
  const auto change = changing("password");
  if (phase_ == Phase::ApprovalCode) {
    setLoginApprovalCode(password);
  } else {
    password_ = password;
  }
}

SignInCloseCode Panel::runModal() {
  return static_cast<SignInCloseCode>(runModalSession());
}

void Panel::beginSheetModalForWindow(const std::shared_ptr<Window>& parent,
                                     SignInCloseHandler handler) {
  requireParameter(!isOpen(), "the panel is not open already");
  keptDelegate_ = delegate_.lock();
  setPhase(Phase::UsernameAndPassword);
  beginSheet(parent, [this, handler = std::move(handler)](int code) {
    sheetDidEnd(static_cast<SignInCloseCode>(code), handler);
  });
}

void Panel::sheetDidEnd(SignInCloseCode code, const SignInCloseHandler& handler) {
  const Delegate delegate = std::exchange(keptDelegate_, nullptr);
  if (code != SignInCloseCode::WebLoginRequired || !delegate) {
    if (handler) handler(code);
    return;
  }
  // The delegate may keep this function, which therefore lets go of it once it has been called.
  delegate->handleWebLogin([kept = std::make_shared<Delegate>(delegate), handler](auto webCode) {
    const Delegate lasting = std::exchange(*kept, nullptr);
    if (handler) handler(webCode);
  });
}

void Panel::ok(int64_t senderTag) {
  const auto self = retain(this);
  if (senderTag != kOKButtonTag) {
    setPhase(Phase::NotVerifying);
    return closeWithCode(SignInCloseCode::SignedIn);
  }
  setError(dulvar::StringSupport::localizedString("VerifyingLogin"));
  PanelPresenter::shared()->redraw(*this);
  if (phase_ == Phase::NotVerifying) return closeWithCode(SignInCloseCode::SignedIn);

  const Delegate delegate = delegate_.lock();
  if (!delegate) return setError("");
  Error refusal;
  const bool isAccepted =
      phase_ == Phase::ApprovalCode
          ? delegate->setAndValidateLoginApprovalCode(approvalCode_.value_or(""), &refusal)
          : delegate->setAndValidateUsername(userName_.value_or(""), password_.value_or(""),
                                             &refusal);
  if (isAccepted) return closeWithCode(SignInCloseCode::SignedIn);
  didRefuse(refusal, *delegate);
}

void Panel::didRefuse(const Error& refusal, const JAWebAuthenticationPanelDelegate& delegate) {
  const auto message = refusal[kDescriptionKey].as<Text>();
  setError(message.value_or(""));
  if (phase_ != Phase::UsernameAndPassword) return;
  if (message == delegate.webLoginRequiredErrorString()) {
    closeWithCode(SignInCloseCode::WebLoginRequired);
  } else if (refusal[kSignInReasonKey].as<Text>() == kLoginApprovalCodeRequired) {
    const auto change = changing("password");
    setPhase(Phase::ApprovalCode);
    setPassword(std::nullopt);
  }
}

}  // namespace tramoui
