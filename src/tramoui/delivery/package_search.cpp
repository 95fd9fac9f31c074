/*
 * Searches a folder tree on a worker for a complete package while the main thread runs a modal
 * panel. The worker walks depth first, offers each folder to the reader, and stops when the reader
 * is complete or the search is cancelled. Progress and the close code reach the panel through the
 * main loop. Both sides share one Search object, whose cancel flag is atomic and whose pending
 * folder is guarded by a mutex.
 */
#include <algorithm>
#include <utility>

#include <tramoui/delivery/package_search.h>
#include <tramoui/engine/wefton/cpl_reader.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/run_loop.h>

namespace tramoui {

using namespace platform;

namespace {

using Panel = KRProgressPanelSearchFolder;

constexpr std::string_view kSystemFolders[] = {
    "/Library", "/Applications", "/System", "/bin", "/dev", "/sbin", "/usr", "/proc/", "/sys/"};

bool isAllowed(const std::string& root, const std::string& path) {
  // The added slash lets "/proc" match "/proc/" while "/process" does not. The list counts only
  // for a search from "/"; if "/Library" itself is the root, it is searched.
  const std::string folder = path + "/";
  return root != "/" || std::ranges::none_of(kSystemFolders, [&](std::string_view prefix) {
           return folder.starts_with(prefix);
         });
}

void waitUntilClosed(const Panel& panel) {
  constexpr double kAnHour = 3600;
  // The hour is no limit: when it runs out, the loop waits again until there is a close code.
  while (!RunLoop::main().runUntil([&] { return panel.closeCode().has_value(); }, kAnHour)) {
  }
}

}  // namespace

/// What the worker shares with the panel, which only the main thread touches.
struct Panel::Search : std::enable_shared_from_this<Search> {
  void process() {
    // The reader is asked once more because a cancelled walk answers false even if the package is
    // already complete; that still closes with 1.
    const bool isComplete = searchPackage(root) || reader->isComplete();
    RunLoop::main().post([weak = panel, isComplete] {
      if (const auto open = weak.lock()) open->closeWithCode(isComplete ? 1 : 0);
    });
  }

  bool searchPackage(const std::string& folder) {
    if (isCancelled) return false;
    reader->addAssetMap(URL::fileURL(folder, true));
    if (reader->isComplete()) return true;
    // A folder whose contents cannot be had counts as empty, and the walk goes on.
    for (const std::string& name : directoryContents(folder).value_or(Strings())) {
      if (isCancelled) return false;
      const std::string entry = appendingPathComponent(folder, name);
      // A link could lead in a ring, or to the whole disk.
      const auto status = isAllowed(root, entry) ? linkStatus(entry) : std::nullopt;
      if (!status || status->kind != FileStatus::Kind::Directory) continue;
      show(entry);
      if (searchPackage(entry)) return true;
    }
    return false;
  }

  // At most one notice waits on the main thread, and it tells the latest folder.
  void show(const std::string& folder) {
    // A folder still waiting means a notice is already posted and will pick up this one. If A and
    // then B come before the main loop runs, the single notice tells B.
    if (exchangeUnshown(folder)) return;
    RunLoop::main().post([self = shared_from_this()] {
      const auto latest = self->exchangeUnshown(std::nullopt);
      const auto open = self->panel.lock();
      if (open && latest) open->assign("currentSearchPath", open->currentSearchPath_, *latest);
    });
  }

  std::optional<std::string> exchangeUnshown(std::optional<std::string> folder) {
    const std::lock_guard lock(mutex);
    return std::exchange(unshown, std::move(folder));
  }

  // Weak, because the panel owns the Search; a strong pointer would keep both alive.
  std::weak_ptr<Panel> panel;
  std::string root;
  Reader reader;
  std::atomic<bool> isCancelled = false;
  std::mutex mutex;
  std::optional<std::string> unshown;
};

void PackageSearchPresenter::runModal(Panel& panel, const std::shared_ptr<Window>&) {
  waitUntilClosed(panel);
}

const Class& Panel::classInfo() {
  static const Class info = describe<Self, Object>("KRProgressPanelSearchFolder")
                                .property("currentAction", &Self::currentAction)
                                .property("searchURL", &Self::searchURL)
                                .property("currentSearchPath", &Self::currentSearchPath)
                                .property("isSearching", &Self::isSearching)
                                .property("closeCode", &Self::closeCode)
                                .property("isCancelled", &Self::isCancelled);
  return info;
}

std::shared_ptr<Panel> Panel::initWithURL(const URL& folder, Reader reader) {
  requireParameter(reader != nullptr, "reader != nil");
  auto panel = construct<Panel>();
  panel->searchURL_ = folder;
  panel->search_ = std::make_shared<Search>();
  panel->search_->panel = panel;
  panel->search_->root = folder.path();
  panel->search_->reader = std::move(reader);
  return panel;
}

Panel::~KRProgressPanelSearchFolder() {
  // Only asks the worker to stop, at its next check. The operation holds its own pointer to the
  // Search, so the flag outlives the panel.
  if (search_) search_->isCancelled = true;
}

int64_t Panel::runModalSheetForWindow(const std::shared_ptr<Window>& window) {
  // The main loop runs inside this call, and what it runs could let go of the panel.
  const auto self = retain(this);
  windowDidLoad();
  HostServices::shared().get<PackageSearchPresenter>()->runModal(*this, window);
  // If the presenter returns early, the search is cancelled, and the wait below lets the worker's
  // closing arrive, so that there is a code to return.
  if (!closeCode_) cancel();
  waitUntilClosed(*this);
  return *closeCode_;
}

void Panel::windowDidLoad() {
  // One search per panel: neither a second call nor a call after closing starts another.
  if (isSearching_ || closeCode_) return;
  queue_.addOperation([search = search_](const Operation&) { search->process(); });
  assign("isSearching", isSearching_, true);
}

void Panel::cancel() {
  assign("isCancelled", search_->isCancelled, true);
}

bool Panel::isCancelled() const {
  return search_->isCancelled;
}

// The first code stands and later ones are ignored. isSearching_ is cleared before the code is
// assigned, so whoever sees the code finds the search ended.
void Panel::closeWithCode(int64_t code) {
  if (closeCode_) return;
  const auto change = changing("isSearching");
  isSearching_ = false;
  assign("closeCode", closeCode_, code);
}

bool Panel::isSearchURLAllowed(const URL& url) const {
  return isAllowed(search_->root, url.path());
}

}  // namespace tramoui
