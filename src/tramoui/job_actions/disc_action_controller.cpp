/*
 * Ties one disc action to the host's controls: it watches the action's properties, keeps the state
 * of the template pop-up and turns what the user picks into calls of the action's setters. Setting
 * an action drops the old observations, rebuilds the menu and only then observes the new action,
 * so that the first notice of the template name finds a menu to select in. Notices from the action
 * pass through one handler, which updates the pop-up and posts the notification. File panels
 * answer through a callback, and the chosen file goes to whichever action is set by then.
 */
#include <algorithm>

#include <tramoui/engine/ustrel/media/pictures.h>
#include <tramoui/job_actions/disc_action_controller.h>
#include <tramoui/platform/notification_center.h>

namespace tramoui {

using namespace platform;

namespace {

using Controller = DiscActionController;

constexpr Image::Shadow kPreviewShadow{.alpha = 0.4, .blurRadius = 3, .drop = 2};
constexpr Image::Margins kPreviewMargins{.top = 6, .left = 1, .bottom = 2, .right = 1};

constexpr char kPictureType[] = "image/*";

Strings backgroundTypes() {
  Strings types{"image/jpeg",          "image/tiff",      "image/gif",    "image/png",
                "image/x-icns",        "image/bmp",       "image/x-icon", "image/svg+xml",
                "image/heif-sequence", "application/pdf", "video/*",      "video/quicktime",
                "video/mpeg",          "video/mp2t",      "video/mp4",    "video/x-msvideo",
                "audio/mpeg",          "audio/mp4",       "audio/*",      "audio/x-aiff",
                "audio/x-wav"};
  // The types above are offered as they stand; these are added only where the host's chooser knows
  // them.
  const auto chooser = HostServices::shared().get<FileChooser>();
  for (const char* type :
       {"com.adobe.postscript", "com.adobe.encapsulated-postscript", "com.adobe.photoshop-image",
        "public.aifc-audio", "public.ac3-audio", "audio/x-caf"}) {
    if (chooser->knowsType(type)) types.emplace_back(type);
  }
  return types;
}

}  // namespace

const Class& Controller::classInfo() {
  static const Class info =
      describe<Self, Object>("DiscActionController")
          .property("jobAction", &Self::jobAction, &Self::setJobAction)
          .property("usesSheetsForChoosePanels", &Self::usesSheetsForChoosePanels,
                    &Self::setUsesSheetsForChoosePanels)
          .property("templatePopUp", &Self::templatePopUp)
          .property("buildTypeNames", &Self::buildTypeNames)
          .property("buildTypeName", &Self::buildTypeName, &Self::setBuildTypeName)
          .affectedBy({"buildTypeNames", "buildTypeName"}, {"jobAction.outputDevice"});
  return info;
}

Controller::DiscActionController()
    : buildTypeNames_{localizedString("File"), localizedString("Folder"), localizedString("Disc")} {
}

// From here on the closed button shows `shownTitle` without a picture. `setJobAction` carries the
// flag over whenever it rebuilds the pop-up.
void Controller::awakeFromNib() {
  assign("templatePopUp", popUp_.usesItemFromMenu, false);
}

Strings Controller::createDiscActionInitialValueProperties() {
  return {"outputDevice", "discTemplateName"};
}

Strings Controller::createDiscActionNewValueProperties() {
  return CreateDiscJobAction::discProperties();
}

Strings Controller::createDiscActionProperties() {
  Strings keys = createDiscActionInitialValueProperties();
  for (std::string& key : createDiscActionNewValueProperties()) keys.push_back(std::move(key));
  return keys;
}

void Controller::setJobAction(const std::shared_ptr<CreateDiscJobAction>& action) {
  if (action == action_) return;
  const auto change = changing("jobAction");
  stopObservingJobAction();
  action_ = action;
  // The new pop-up has no selection and no title until the first notice of `discTemplateName`
  // supplies both. Observing before this line would search the old menu, and the result would then
  // be overwritten. Without an action the pop-up stays empty.
  assign("templatePopUp", popUp_, PopUp{templateMenu(), {}, popUp_.usesItemFromMenu, ""});
  startObservingJobAction();
}

void Controller::startObservingJobAction() {
  const auto action = action_;
  const auto follow = [&](const Strings& keys, ObservingOptions options) {
    for (const std::string& key : keys) {
      // Whoever hears the first notice may set another action.
      if (!action || action != action_) return;
      Observation observation =
          action->observe(key, options, [this](const Change& change) { actionDidChange(change); });
      // A listener may have called `setJobAction` while `observe` was still running, and
      // `observations_` then belongs to the other action. Storing this one would let the old
      // action go on reporting here; left out, it ends with the scope.
      if (action == action_) observations_.push_back(std::move(observation));
    }
  };
  // `Initial` runs the handler for these two keys while observing starts, which selects the
  // current template in the new menu. The keys below are reported only once they change.
  follow(createDiscActionInitialValueProperties(),
         ObservingOptions::New | ObservingOptions::Initial);
  follow(createDiscActionNewValueProperties(), ObservingOptions::New);
}

void Controller::actionDidChange(const Change& change) {
  // Keeps the controller alive to the end of the call, since a listener may let go of the last
  // other reference to it.
  const auto self = retain(this);
  if (change.keyPath == "discTemplateName") {
    const auto popUpChange = changing("templatePopUp");
    popUp_.shownTitle = change.newValue.as<std::string>();
    // A name that is not in the menu selects nothing but still stands in `shownTitle`. With the
    // titles A, B and C, the name C selects index 2; of two equal titles the first wins.
    const auto item = std::ranges::find(popUp_.menu, popUp_.shownTitle, &MenuItem::title);
    popUp_.selectedIndex.reset();
    if (item != popUp_.menu.end()) popUp_.selectedIndex = item - popUp_.menu.begin();
  }
  NotificationCenter::defaultCenter().post(CreateDiscActionDidChangeNotification, self);
}

void Controller::setUsesSheetsForChoosePanels(bool uses) {
  assign("usesSheetsForChoosePanels", usesSheets_, uses);
}

Controller::Menu Controller::templateMenu() const {
  if (!action_) return {};
  const Strings names = action_->discTemplateNames();
  const std::vector<URL> previews = action_->discTemplatePreviewURLs();
  Menu menu;
  // Names and previews come from two separate virtual calls and are paired by index. Should the
  // lengths differ, the surplus is dropped: 5 names with 4 previews give 4 items.
  for (size_t index = 0; index < std::min(names.size(), previews.size()); ++index) {
    const auto preview = ustrel::readPicture(previews[index]);
    menu.push_back(
        {names[index], preview ? preview->withShadow(kPreviewShadow, kPreviewMargins) : nullptr});
  }
  return menu;
}

Strings Controller::buildTypeNames() const {
  // The names are in the order of the build types with `Disc` last, so this position splits them.
  // A device that burns is offered "Disc" alone; a hard drive, or no action at all, gets "File"
  // and "Folder".
  const auto disc = buildTypeNames_.begin() + underlying(CreateDiscJobAction::BuildType::Disc);
  const bool burns = action_ && !action_->outputDeviceIsHardDrive();
  return burns ? Strings{*disc} : Strings(buildTypeNames_.begin(), disc);
}

std::string Controller::buildTypeName() const {
  const int32_t type = action_ ? underlying(action_->buildType()) : 0;
  // The engine's number is checked before it serves as an index: 1 gives "Folder", while -1 or 3
  // falls back to "File".
  return buildTypeNames_[type >= 0 && type < std::ssize(buildTypeNames_) ? type : 0];
}

void Controller::setBuildTypeName(const std::string& name) {
  const auto change = changing("buildTypeName");
  // The position in the table is the build type, so the localized "Folder" at index 1 sets type 1.
  // The search covers all three names, not just those offered for the device. An unknown name
  // leaves the action as it is.
  const auto found = std::ranges::find(buildTypeNames_, name);
  if (!action_ || found == buildTypeNames_.end()) return;
  action_->setBuildType(
      static_cast<CreateDiscJobAction::BuildType>(found - buildTypeNames_.begin()));
}

void Controller::ejectMedia() const {
  if (action_) action_->ejectOutputDevice();
}

void Controller::chooseTitleImage() {
  chooseFile({kPictureType}, &CreateDiscJobAction::setTitleURL);
}

void Controller::chooseLogoImage() {
  chooseFile({kPictureType}, &CreateDiscJobAction::setLogoURL);
}

void Controller::chooseBackground() {
  chooseFile(backgroundTypes(), &CreateDiscJobAction::setBackgroundVideoURL);
}

void Controller::chooseFile(Strings allowedTypes, FileSetter setter) {
  HostServices::shared().get<FileChooser>()->chooseFile(
      {std::move(allowedTypes), usesSheets_ ? window() : nullptr},
      [weak = weakly(this), setter](const std::optional<std::string>& path) {
        const auto self = weak.lock();
        if (!self) return;
        if (const auto window = self->window()) {
          PanelPresenter::shared()->makeKeyAndOrderFront(*window);
        }
        // Without a path the present file stays. Removing a file is left to the clear methods,
        // which hand `setFile` an empty URL.
        if (path) self->setFile(setter, URL::fileURL(*path));
      });
}

void Controller::setFile(FileSetter setter, const std::optional<URL>& url) {
  if (action_) ((*action_).*setter)(url);
}

}  // namespace tramoui
