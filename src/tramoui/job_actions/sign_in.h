#pragma once

#include <tramoui/platform/url.h>
#include <tramoui/shared/base.h>

namespace tramoui {

class Window;

/// How a sign-in sheet was closed.
enum class SignInCloseCode { Cancelled = 0, SignedIn = 1, WebLoginRequired = 2 };

using SignInCloseHandler = std::function<void(SignInCloseCode)>;
using SignInCompletion = std::function<void(bool isCancelled, const Error& error)>;

/// What the sign-in panel asks of an action. As it stands, that of an action without an account.
class JAWebAuthenticationPanelDelegate {
 public:
  virtual ~JAWebAuthenticationPanelDelegate() = default;

  virtual bool validateUsernamePassword(Error* /*error*/ = nullptr) { return true; }
  virtual bool setAndValidateUsername(const std::string& /*username*/,
                                      const std::string& /*password*/, Error* /*error*/ = nullptr) {
    return true;
  }
  virtual bool setAndValidateLoginApprovalCode(const std::string& /*code*/,
                                               Error* /*error*/ = nullptr) {
    return true;
  }

  /// The text of the refusal that sends the user to the web login.
  virtual std::string webLoginRequiredErrorString() const {
    return "AuthenticationFailedWebLoginRequired";
  }
  virtual std::optional<URL> webLoginURL() const { return std::nullopt; }
  virtual void handleWebLogin(const SignInCloseHandler& handler) {
    if (handler) handler(SignInCloseCode::SignedIn);
  }
};

}  // namespace tramoui
