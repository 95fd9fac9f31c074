#include <algorithm>

#include <tramoui/engine/dulvar/string_support.h>
#include <tramoui/job_actions/resource_image.h>
#include <tramoui/job_actions/share_info_modal.h>

namespace tramoui {

using namespace platform;

namespace {

constexpr double kButtonPadding = 40;
constexpr double kCornerRadius = 6;

}  // namespace

const Class& KRShareInfoModal::classInfo() {
  static const Class info =
      describe<Self, PanelController>("KRShareInfoModal")
          .property("messageText", &Self::messageText, &Self::setMessageText)
          .property("informativeText", &Self::informativeText, &Self::setInformativeText)
          .property("okButtonTitle", &Self::okButtonTitle, &Self::setOkButtonTitle)
          .property("alternativeButtonTitle", &Self::alternativeButtonTitle,
                    &Self::setAlternativeButtonTitle)
          .property("icon", &Self::icon, &Self::setIcon)
          .property("suppressionState", &Self::suppressionState, &Self::setSuppressionState)
          .property("okButtonWidth", &Self::okButtonWidth);
  return info;
}

std::shared_ptr<KRShareInfoModal> KRShareInfoModal::initWithMessageText(
    const Text& messageText, const Text& informativeText, std::shared_ptr<Image> icon,
    const Text& okButtonTitle, const Text& alternativeButtonTitle) {
  auto alert = construct<KRShareInfoModal>();
  alert->message_ = messageText;
  alert->information_ = informativeText;
  alert->icon_ = std::move(icon);
  alert->okTitle_ = okButtonTitle;
  alert->alternativeTitle_ = alternativeButtonTitle;
  return alert;
}

std::shared_ptr<KRShareInfoModal> KRShareInfoModal::youtubeShareInfoModal() {
  const auto text = &dulvar::StringSupport::localizedString;
  return initWithMessageText(text("GenericSignInTitle"), text("GenericSignInMessage"),
                             imageResource("KRYouTubeModalInfoIcon"),
                             text("GenericSignInButtonTitle"), text("GenericCancelButtonTitle"));
}

void KRShareInfoModal::windowDidLoad() {
  const auto presenter = PanelPresenter::shared();
  const double widest = std::max(presenter->widthOfButtonTitle(okTitle_.value_or("")),
                                 presenter->widthOfButtonTitle(alternativeTitle_.value_or("")));
  assign("okButtonWidth", okButtonWidth_, widest + kButtonPadding);
}

KRShareInfoModal::CloseCode KRShareInfoModal::runModal() {
  windowDidLoad();
  return static_cast<CloseCode>(runModalSession());
}

void KRShareInfoModal::beginSheetModalForWindow(const std::shared_ptr<Window>& parent,
                                                std::function<void(CloseCode)> handler) {
  windowDidLoad();
  beginSheet(parent, [handler = std::move(handler)](int code) {
    if (handler) handler(static_cast<CloseCode>(code));
  });
}

void KRShareInfoModal::closeAfterEditing(CloseCode code) {
  if (PanelPresenter::shared()->endEditing(*this)) closeWithCode(code);
}

std::shared_ptr<KRRoundedPanel> KRRoundedPanel::initWithContentRect(const Rect& contentRect,
                                                                    uint32_t, uint32_t backing,
                                                                    bool defers) {
  auto panel = std::make_shared<KRRoundedPanel>();
  panel->contentRect = contentRect;
  panel->backing = backing;
  panel->defers = defers;
  return panel;
}

void KRRoundedPanel::setContentView(std::shared_ptr<View> view) {
  if (view) view->layer = Layer{view->frame, kCornerRadius, true};
  contentView_ = std::move(view);
}

}  // namespace tramoui
