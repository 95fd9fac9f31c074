#pragma once

#include <tramoui/platform/host_services.h>
#include <tramoui/shared/base.h>

/// The library draws nothing. Its panels are controllers that hold what is shown as properties; the
/// host gives each a window, binds to those properties and calls the controller's actions.
namespace tramoui {

class PanelController;

/// A window of the host, on which sheets are shown. The library only hands it back.
class Window {
 public:
  virtual ~Window() = default;
};

/// Puts panels on the screen. A panel that is not shown ends as cancelled.
class PanelPresenter : public HostService {
 public:
  static std::shared_ptr<PanelPresenter> shared() {
    return HostServices::shared().get<PanelPresenter>();
  }

  /// Returns at once, and answers whether the sheet is shown.
  virtual bool beginSheet(const std::shared_ptr<PanelController>& /*panel*/,
                          const std::shared_ptr<Window>& /*parent*/) {
    return false;
  }
  /// Shows the panel in the middle of the screen, and returns once it has been dismissed.
  virtual void runModal(const std::shared_ptr<PanelController>& /*panel*/) {}
  /// Takes the panel off the screen, which ends its sheet or its modal session.
  virtual void dismiss(PanelController& /*panel*/) {}

  /// Draws the panel now, because the main thread is about to be busy.
  virtual void redraw(PanelController& /*panel*/) {}
  /// False when the field that is being edited refuses its text.
  virtual bool endEditing(PanelController& /*panel*/) { return true; }
  /// In points, in the font of a button.
  virtual double widthOfButtonTitle(const std::string& /*title*/) { return 0; }
  /// Where a modal session holds back other events, such as those of loading a page, handles them
  /// for that long and answers true.
  virtual bool runHeldBackEvents(double /*seconds*/) { return false; }

  virtual std::shared_ptr<Window> keyWindow() { return nullptr; }
  virtual bool showsSheet(Window& /*window*/) { return false; }
  virtual void makeKeyAndOrderFront(Window& /*window*/) {}
};

class FileChooser : public HostService {
 public:
  struct Request {
    /// Media types such as "image/png" or "video/*", and identifiers that `knowsType` accepted.
    Strings allowedTypes;
    /// Without one, the chooser runs modally.
    std::shared_ptr<Window> sheetParent;
  };
  /// Nothing when the user cancelled.
  using Completion = std::function<void(const std::optional<std::string>& path)>;

  /// Lets the user choose one file, not a folder.
  virtual void chooseFile(const Request&, const Completion& completion) { completion({}); }
  virtual bool knowsType(std::string_view /*identifier*/) { return false; }
};

/// A panel that runs as a sheet or modally, and ends with a code. 0 means cancelled.
class PanelController : public Object {
  TRAMO_OBJECT(PanelController)

 public:
  bool isOpen() const { return self_ != nullptr; }

 protected:
  using EndHandler = std::function<void(int code)>;

  PanelController() = default;

  /// The panel lives until `didEnd` has run, which it does exactly once.
  void beginSheet(const std::shared_ptr<Window>& parent, EndHandler didEnd);
  int runModalSession();
  /// Does nothing unless the panel is open.
  void close(int code);

 private:
  void open(EndHandler didEnd);
  void end(int code);

  std::shared_ptr<PanelController> self_;  // While it is open.
  EndHandler didEnd_;
};

}  // namespace tramoui
