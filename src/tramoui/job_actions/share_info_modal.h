#pragma once

#include <tramoui/job_actions/presenter.h>
#include <tramoui/platform/image.h>

namespace tramoui {

/// The notice that the host shows before a user signs in to a video site. Its texts are centered,
/// and OK is its default button.
class KRShareInfoModal : public PanelController {
  TRAMO_OBJECT(KRShareInfoModal)

 public:
  using Text = std::optional<std::string>;

  enum class CloseCode { Alternative = 0, OK = 1 };

  static std::shared_ptr<KRShareInfoModal> initWithMessageText(const Text& messageText,
                                                               const Text& informativeText,
                                                               std::shared_ptr<Image> icon,
                                                               const Text& okButtonTitle,
                                                               const Text& alternativeButtonTitle);
  static std::shared_ptr<KRShareInfoModal> youtubeShareInfoModal();

  CloseCode runModal();
  void beginSheetModalForWindow(const std::shared_ptr<Window>& parent,
                                std::function<void(CloseCode)> handler);
  /// Lays the alert out. Showing it does this.
  void windowDidLoad();

  void okButtonClicked() { closeAfterEditing(CloseCode::OK); }
  void altButtonClicked() { closeAfterEditing(CloseCode::Alternative); }
  /// The name is spelt as hosts know it.
  void suppresionButtonClicked(bool isTicked) { setSuppressionState(isTicked ? 0 : 1); }
  void closeWithCode(CloseCode code) { close(platform::underlying(code)); }

  const Text& messageText() const { return message_; }
  void setMessageText(const Text& text) { assign("messageText", message_, text); }
  const Text& informativeText() const { return information_; }
  void setInformativeText(const Text& text) { assign("informativeText", information_, text); }
  const Text& okButtonTitle() const { return okTitle_; }
  void setOkButtonTitle(const Text& title) { assign("okButtonTitle", okTitle_, title); }
  const Text& alternativeButtonTitle() const { return alternativeTitle_; }
  void setAlternativeButtonTitle(const Text& title) {
    assign("alternativeButtonTitle", alternativeTitle_, title);
  }
  std::shared_ptr<Image> icon() const { return icon_; }
  void setIcon(const std::shared_ptr<Image>& icon) { assign("icon", icon_, icon); }
  /// On purpose 0 while the checkbox is ticked, and 1 while it is not.
  int64_t suppressionState() const { return suppressionState_; }
  void setSuppressionState(int64_t state) { assign("suppressionState", suppressionState_, state); }
  /// In points: room for the longer of the two titles.
  double okButtonWidth() const { return okButtonWidth_; }

 private:
  KRShareInfoModal() = default;

  void closeAfterEditing(CloseCode code);

  Text message_;
  Text information_;
  Text okTitle_;
  Text alternativeTitle_;
  std::shared_ptr<Image> icon_;
  int64_t suppressionState_ = 1;
  double okButtonWidth_ = 0;
};

/// The shape of a borderless panel with rounded corners, for the host to draw.
class KRRoundedPanel : public Window {
 public:
  struct Rect {
    double x = 0;
    double y = 0;
    Size size;

    bool operator==(const Rect&) const = default;
  };

  struct Layer {
    Rect frame;
    double cornerRadius = 0;
    bool masksToBounds = false;
  };

  struct View {
    Rect frame;
    std::optional<Layer> layer;
  };

  /// The style is ignored.
  static std::shared_ptr<KRRoundedPanel> initWithContentRect(const Rect& contentRect,
                                                             uint32_t styleMask, uint32_t backing,
                                                             bool defers);

  bool isBorderless() const { return true; }
  bool isOpaque() const { return false; }
  bool canBecomeKeyWindow() const { return true; }

  const std::shared_ptr<View>& contentView() const { return contentView_; }
  /// Gives the view the layer that rounds it.
  void setContentView(std::shared_ptr<View> view);

  Rect contentRect;
  uint32_t backing = 0;
  bool defers = false;

 private:
  std::shared_ptr<View> contentView_;
};

}  // namespace tramoui
