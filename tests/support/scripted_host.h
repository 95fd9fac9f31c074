/*
 * Replaces the host's user interface with objects a test can steer. Panels handed to the presenter
 * are remembered in `shown`, where the test picks them up through `panel()`, and plain fields
 * decide the answers the presenter gives.
 */
#pragma once

#include <tramoui/job_actions/presenter.h>

#include "support/support.h"

namespace tramoui::test {

/// A new `Service`, installed as the host's `Interface`.
template <class Interface, class Service>
std::shared_ptr<Service> install() {
  auto service = std::make_shared<Service>();
  HostServices::shared().install<Interface>(service);
  return service;
}

/// Shows panels to the test, which plays the user.
class ScriptedPresenter : public PanelPresenter {
 public:
  bool beginSheet(const std::shared_ptr<PanelController>& panel,
                  const std::shared_ptr<Window>&) override {
    shown = panel;
    return true;
  }
  void runModal(const std::shared_ptr<PanelController>& panel) override {
    shown = panel;
    // Runs before this call returns, as a modal session would, so the test must set it beforehand;
    // calling an empty function throws.
    whileModal();
  }
  void dismiss(PanelController&) override { shown.reset(); }
  void redraw(PanelController& panel) override { redrawn = panel.valueForKey("error"); }
  bool endEditing(PanelController&) override { return acceptsText; }
  // A fixed width per byte makes layouts predictable: "Save" is 28 wide.
  double widthOfButtonTitle(const std::string& title) override { return 7.0 * title.size(); }
  std::shared_ptr<Window> keyWindow() override { return window; }
  bool showsSheet(Window&) override { return hasSheet; }
  void makeKeyAndOrderFront(Window&) override { ++raiseCount; }

  template <class Panel>
  std::shared_ptr<Panel> panel() const {
    // Null when the panel is gone, was dismissed or is of another type.
    return std::dynamic_pointer_cast<Panel>(shown.lock());
  }

  std::shared_ptr<Window> window = std::make_shared<Window>();
  // Weak, so the presenter doesn't keep a panel alive that its owner has released.
  std::weak_ptr<PanelController> shown;
  std::function<void()> whileModal;
  Value redrawn;
  bool acceptsText = true;
  bool hasSheet = false;
  int raiseCount = 0;
};

}  // namespace tramoui::test
