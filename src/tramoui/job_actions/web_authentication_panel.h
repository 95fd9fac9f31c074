#pragma once

#include <tramoui/job_actions/presenter.h>
#include <tramoui/job_actions/sign_in.h>
#include <tramoui/platform/image.h>

namespace tramoui {

/// For hosts that link to it. Each panel keeps a phase of its own and leaves this one alone.
inline int32_t AuthenticationPhase = 0;

/// The entry of a refusal's user information that gives its reason, and the reason that makes the
/// panel ask for an approval code.
inline constexpr char kSignInReasonKey[] = "Reason";
inline constexpr char kLoginApprovalCodeRequired[] = "LoginApprovalCodeRequired";

/// Asks for a user name and a password, and stays open until its delegate accepts them.
class JAWebAuthenticationPanel : public PanelController {
  TRAMO_OBJECT(JAWebAuthenticationPanel)

 public:
  using Text = std::optional<std::string>;
  using Delegate = std::shared_ptr<JAWebAuthenticationPanelDelegate>;

  enum class Phase : uint32_t { NotVerifying = 0, UsernameAndPassword = 1, ApprovalCode = 2 };

  static constexpr int64_t kOKButtonTag = 1;

  /// The delegate, often a temporary wrapper, is kept until the handler of the sheet has run.
  static std::shared_ptr<JAWebAuthenticationPanel> initWithDelegate(Delegate delegate);
  static std::shared_ptr<JAWebAuthenticationPanel> webAuthenticationPanel(Delegate delegate) {
    return initWithDelegate(std::move(delegate));
  }

  /// Nothing is checked: OK closes the panel.
  SignInCloseCode runModal();
  /// When a web login is required, `handler` goes to the delegate's `handleWebLogin`.
  void beginSheetModalForWindow(const std::shared_ptr<Window>& parent, SignInCloseHandler handler);

  /// A control with another tag closes the panel without a check.
  void ok(int64_t senderTag = kOKButtonTag);
  void cancel() { closeWithCode(SignInCloseCode::Cancelled); }
  void closeWithCode(SignInCloseCode code) { close(platform::underlying(code)); }
  bool shouldClose() const { return true; }

  Phase phase() const { return phase_; }

  const Text& title() const { return title_; }
  void setTitle(const Text& title) { assign("title", title_, title); }
  std::shared_ptr<Image> icon() const { return icon_; }
  void setIcon(const std::shared_ptr<Image>& icon) { assign("icon", icon_, icon); }
  const Text& userNameLabel() const { return userNameLabel_; }
  void setUserNameLabel(const Text& label) { assign("userNameLabel", userNameLabel_, label); }
  const Text& passwordLabel() const { return passwordLabel_; }
  void setPasswordLabel(const Text& label) { assign("passwordLabel", passwordLabel_, label); }

  const Text& userName() const { return userName_; }
  void setUserName(const Text& name) { assign("userName", userName_, name); }
  /// While an approval code is asked for, this is that code.
  const Text& password() const;
  void setPassword(const Text& password);
  const Text& loginApprovalCode() const { return approvalCode_; }
  void setLoginApprovalCode(const Text& code) { assign("loginApprovalCode", approvalCode_, code); }
  /// The status or the refusal that stands under the fields.
  const Text& error() const { return error_; }
  void setError(const Text& text) { assign("error", error_, text); }

 private:
  JAWebAuthenticationPanel() = default;

  void setPhase(Phase phase) { assign("phase", phase_, phase); }
  void didRefuse(const Error& refusal, const JAWebAuthenticationPanelDelegate& delegate);
  void sheetDidEnd(SignInCloseCode code, const SignInCloseHandler& handler);

  std::weak_ptr<JAWebAuthenticationPanelDelegate> delegate_;
  Delegate keptDelegate_;
  Phase phase_ = Phase::NotVerifying;
  Text title_;
  std::shared_ptr<Image> icon_;
  Text userNameLabel_;
  Text passwordLabel_;
  Text userName_;
  Text password_;
  Text approvalCode_;
  Text error_;
};

}  // namespace tramoui
