#include <utility>

#include <tramoui/job_actions/presenter.h>

namespace tramoui {

using namespace platform;

const Class& PanelController::classInfo() {
  static const Class info = describe<Self, Object>("PanelController");
  return info;
}

void PanelController::open(EndHandler didEnd) {
  requireParameter(!isOpen(), "the panel is not open already");
  self_ = retain(this);
  didEnd_ = std::move(didEnd);
}

void PanelController::end(int code) {
  const auto self = std::exchange(self_, nullptr);
  if (const EndHandler didEnd = std::exchange(didEnd_, nullptr)) didEnd(code);
}

void PanelController::beginSheet(const std::shared_ptr<Window>& parent, EndHandler didEnd) {
  const auto self = retain(this);
  open(std::move(didEnd));
  if (!PanelPresenter::shared()->beginSheet(self, parent)) end(0);
}

int PanelController::runModalSession() {
  const auto self = retain(this);
  const auto answer = std::make_shared<int>(0);
  open([answer](int code) { *answer = code; });
  PanelPresenter::shared()->runModal(self);
  end(0);
  return *answer;
}

void PanelController::close(int code) {
  // Closed before the host hears of it, so that a window that cancels as it goes changes nothing.
  const auto self = std::exchange(self_, nullptr);
  if (!self) return;
  PanelPresenter::shared()->dismiss(*this);
  end(code);
}

}  // namespace tramoui
