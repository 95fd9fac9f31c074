#pragma once

#include <tramoui/platform/host_services.h>
#include <tramoui/platform/operation_queue.h>
#include <tramoui/platform/url.h>
#include <tramoui/shared/base.h>

namespace wefton {
class IMFCPLReader;
}

namespace tramoui {

class KRProgressPanelSearchFolder;
class Window;

enum class ModalResponse { Abort = -1001, Cancel = 0, OK = 1 };

/// The host's windows for finding the rest of an IMF package.
class PackageSearchPresenter : public HostService {
 public:
  /// Called with the chooser's own window for each folder that the user settles on. While it
  /// answers false the chooser stays open.
  using FolderCheck =
      std::function<bool(const std::shared_ptr<Window>& chooser, const URL& folder)>;

  /// Runs a modal chooser of folders, not files.
  virtual ModalResponse chooseFolder(const FolderCheck& /*check*/) { return ModalResponse::Cancel; }

  /// Shows `panel` modally, as a sheet if there is a `parent`, and keeps the run loop going until
  /// the panel has a `closeCode`; to return sooner cancels the search. The default shows nothing.
  virtual void runModal(KRProgressPanelSearchFolder& panel, const std::shared_ptr<Window>& parent);
};

/// Walks a folder tree in the background, offering each folder's asset map to a playlist's reader,
/// until the package is complete or the user cancels. A panel makes one search.
class KRProgressPanelSearchFolder : public Object {
  TRAMO_OBJECT(KRProgressPanelSearchFolder)

 public:
  using Reader = std::shared_ptr<wefton::IMFCPLReader>;

  static constexpr char kWindowName[] = "ProgressPanelSearchFolder";

  static std::shared_ptr<Self> initWithURL(const URL& folder, Reader reader);
  static std::shared_ptr<Self> progressPanelWithProgress(const URL& folder, Reader reader) {
    return initWithURL(folder, std::move(reader));
  }
  ~KRProgressPanelSearchFolder() override;

  // What the window shows.
  std::string currentAction() const { return platform::localizedString("IMFSearchingIMFPackages"); }
  const URL& searchURL() const { return searchURL_; }
  /// It skips the folders that come and go faster than the main thread looks.
  const std::string& currentSearchPath() const { return currentSearchPath_; }
  /// Whether the progress indicator, which is indeterminate, is animated.
  bool isSearching() const { return isSearching_; }
  /// Once the search has ended: 1 if the package is complete, else 0.
  std::optional<int64_t> closeCode() const { return closeCode_; }

  /// Search, and answer the close code.
  int64_t runModal() { return runModalSheetForWindow(nullptr); }
  int64_t runModalSheetForWindow(const std::shared_ptr<Window>& window);
  /// Starts the search, unless it has been started.
  void windowDidLoad();
  void cancel();
  bool isCancelled() const;
  void closeWithCode(int64_t code);

  /// A search of the whole disk leaves out the system's own folders.
  bool isSearchURLAllowed(const URL& url) const;

 private:
  struct Search;

  KRProgressPanelSearchFolder() = default;

  URL searchURL_;
  std::string currentSearchPath_;
  bool isSearching_ = false;
  std::optional<int64_t> closeCode_;
  std::shared_ptr<Search> search_;
  OperationQueue queue_;
};

}  // namespace tramoui
