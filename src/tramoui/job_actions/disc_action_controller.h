#pragma once

#include <tramoui/job_actions/disc_action.h>
#include <tramoui/job_actions/presenter.h>

namespace tramoui {

/// Posted by a controller whenever its action changes.
inline constexpr char CreateDiscActionDidChangeNotification[] =
    "CreateDiscActionDidChangeNotification";

/// The controller behind the host's view of a disc action's settings.
class DiscActionController : public Object {
  TRAMO_OBJECT(DiscActionController)

 public:
  struct MenuItem {
    /// The name of the template that the item stands for.
    std::string title;
    /// Null when the template's preview cannot be read.
    std::shared_ptr<Image> image;

    bool operator==(const MenuItem&) const = default;
  };
  using Menu = std::vector<MenuItem>;

  /// What the pop-up button of the templates shows.
  struct PopUp {
    Menu menu;
    std::optional<size_t> selectedIndex;
    /// Unless set, the closed button shows `shownTitle` without a picture.
    bool usesItemFromMenu = true;
    std::string shownTitle;

    bool operator==(const PopUp&) const = default;
  };

  static std::shared_ptr<DiscActionController> init() { return construct<DiscActionController>(); }
  /// The host calls this once its view is bound.
  void awakeFromNib();

  // The keys of the action that are observed: with a first notice at once, without, and both.
  static Strings createDiscActionInitialValueProperties();
  static Strings createDiscActionNewValueProperties();
  static Strings createDiscActionProperties();

  std::shared_ptr<CreateDiscJobAction> jobAction() const { return action_; }
  void setJobAction(const std::shared_ptr<CreateDiscJobAction>& action);

  /// The one that holds the view; it is not kept alive.
  std::shared_ptr<Window> window() const { return window_.lock(); }
  void setWindow(const std::shared_ptr<Window>& window) { window_ = window; }
  bool usesSheetsForChoosePanels() const { return usesSheets_; }
  void setUsesSheetsForChoosePanels(bool uses);

  const PopUp& templatePopUp() const { return popUp_; }
  Menu templateMenu() const;

  /// Those that the chosen device can make.
  Strings buildTypeNames() const;
  std::string buildTypeName() const;
  void setBuildTypeName(const std::string& name);

  void ejectMedia() const;
  void chooseTitleImage();
  void chooseLogoImage();
  void chooseBackground();
  void clearTitleImage() { setFile(&CreateDiscJobAction::setTitleURL, std::nullopt); }
  void clearLogoImage() { setFile(&CreateDiscJobAction::setLogoURL, std::nullopt); }
  void clearBackground() { setFile(&CreateDiscJobAction::setBackgroundVideoURL, std::nullopt); }

 private:
  using FileSetter = void (CreateDiscJobAction::*)(const std::optional<URL>&);

  DiscActionController();

  void startObservingJobAction();
  void stopObservingJobAction() { observations_.clear(); }
  void actionDidChange(const Change& change);
  void chooseFile(Strings allowedTypes, FileSetter setter);
  void setFile(FileSetter setter, const std::optional<URL>& url);

  std::shared_ptr<CreateDiscJobAction> action_;
  Observations observations_;
  std::weak_ptr<Window> window_;
  PopUp popUp_;
  bool usesSheets_ = false;
  Strings buildTypeNames_;  // By build type.
};

}  // namespace tramoui
