#pragma once

#include <random>

#include <tramoui/delivery/imf_production.h>
#include <tramoui/delivery/store_production.h>

#include "support/batches.h"

namespace tramoui::test {

/// Edits a batch as an erratic user might, through the public interface. A seed always gives the
/// same edits, and one seed in three edits an IMF production and one the media store's.
class RandomEditor {
 public:
  explicit RandomEditor(uint32_t seed);

  /// Another object after the batch was copied or reopened.
  const TramoJobBatch::Ref& batch() const { return batch_; }
  /// Makes one edit, and says which.
  std::string edit();

 private:
  size_t below(size_t limit) { return random_() % limit; }
  template <class List>
  auto oneOf(const List& list) {
    return list[below(std::size(list))];
  }
  /// As `below`, and the choice is part of what `edit` says.
  size_t variant(size_t count);
  IndexSet someOf(size_t count);

  TramoJob::Ref newJob();
  std::shared_ptr<Setting> anySetting() { return oneOf(settings_); }
  TramoJob::Ref anyJob();
  TramoJobTarget::Ref anyTarget();
  /// Null for a caption target, which its job manages.
  TramoJobTarget::Ref anyOrdinaryTarget();

  void insertJobs();
  void removeJobs();
  void replaceJob();
  void moveJob();
  void copyJob();
  void restoreJob();
  void chainNewJob();
  void chainJob();
  void changeSource();
  void changeRange();
  void changeMetadata();
  void changeTracks();
  void changeCaptions();
  void changeJobAction();
  void changeBatchAction();
  void insertTarget();
  void removeTargets();
  void moveTarget();
  void changeSetting();
  void changeFormat();
  void changeEncoder();
  void changeFilters();
  void changeDestination();
  void finalizeBatch();
  void copyBatch();
  void reopenBatch();
  void changePackage();
  void changeIMFPackage(KRIMFProduction& production);
  void changeStorePackage(KRSonvexStoreProduction& production);

  std::mt19937 random_;
  Strings sources_;
  Setting::List settings_;
  TramoJobBatch::Ref batch_;
  /// What an undo manager would keep alive.
  TramoJob::List removed_;
  std::string details_;
};

}  // namespace tramoui::test
