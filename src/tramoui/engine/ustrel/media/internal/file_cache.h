#pragma once

#include <cerrno>
#include <list>
#include <mutex>
#include <unordered_map>

#include <tramoui/engine/ustrel/exception.h>
#include <tramoui/platform/files.h>

namespace ustrel::probing {

/// What was read from files or folders, kept for as long as the path leads to the same one, of the
/// same size and modification time.
/// That a content is bad is kept too. Safe on any thread.
///
/// A content that is held outside the cache, as a job holds the facts of its source, is found for
/// as long as it is held. The cache itself keeps those used last, up to a bound; one that it no
/// longer keeps goes once nothing else holds it.
template <class Content>
class FileCache {
 public:
  /// `status` is that of the path before the read. A read that opens a file sets it to that of the
  /// file it opened, which the path may no longer lead to: the content is kept under it.
  using Read = Content (*)(const std::string& path, platform::FileStatus& status);

  // It bounds a host that watches folders for months.
  static constexpr size_t kMaxKept = 50'000;

  FileCache(platform::FileStatus::Kind kind, Read read, size_t maxKept = kMaxKept)
      : kind_(kind), read_(read), maxKept_(maxKept) {}

  std::shared_ptr<const Content> get(const std::string& path) {
    const auto status = platform::fileStatus(path);
    // Opening a pipe or a device could stall for ever.
    if (!status || status->kind != kind_) {
      throw CException("cannot find " + path, CException::Type::File, -ENOENT);
    }

    Found found = find(path, *status);
    if (!found.content && !found.failure) {
      platform::FileStatus read = *status;
      try {
        found.content = std::make_shared<Content>(read_(path, read));
      } catch (const CException& failure) {
        if (failure.getType() != CException::Type::BadInput) throw;
        found.failure = std::make_shared<CException>(failure);
      }
      store(path, {read, found.content, found.content, found.failure});
    }
    if (found.failure) throw CException(*found.failure);
    return found.content;
  }

  void forget(const std::string& path) {
    const std::lock_guard lock(mutex_);
    if (const auto entry = entries_.find(path); entry != entries_.end()) erase(entry);
  }

 private:
  struct Entry {
    platform::FileStatus status;
    // Null where the cache keeps the content no longer, and others may still hold it.
    std::shared_ptr<const Content> content;
    std::weak_ptr<const Content> held;
    std::shared_ptr<const CException> failure;
    // The place among those kept, while the entry is kept.
    typename std::list<std::pair<const std::string, Entry>*>::iterator recency;
  };
  using Entries = std::unordered_map<std::string, Entry>;
  using Node = typename Entries::value_type;

  struct Found {
    std::shared_ptr<const Content> content;
    std::shared_ptr<const CException> failure;
  };

  static bool isKept(const Entry& entry) { return entry.content || entry.failure; }

  // Takes what it keeps to the front. What others alone hold takes no room among what is kept.
  Found find(const std::string& path, const platform::FileStatus& status) {
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(path);
    if (found == entries_.end() || found->second.status != status) return {};
    Entry& entry = found->second;
    if (isKept(entry)) {
      recent_.splice(recent_.begin(), recent_, entry.recency);
      return {entry.content, entry.failure};
    }
    if (auto held = entry.held.lock()) return {std::move(held)};
    entries_.erase(found);
    return {};
  }

  void store(const std::string& path, Entry entry) {
    const std::lock_guard lock(mutex_);
    const auto [stored, isNew] = entries_.try_emplace(path);
    if (!isNew && isKept(stored->second)) recent_.erase(stored->second.recency);
    stored->second = std::move(entry);
    keep(&*stored);
    if (entries_.size() >= sweepAt_) sweep();
  }

  void keep(Node* node) {
    recent_.push_front(node);
    node->second.recency = recent_.begin();
    while (recent_.size() > maxKept_) {
      Node* last = recent_.back();
      recent_.pop_back();
      // Found again for as long as something else holds it.
      if (last->second.content.use_count() > 1) {
        last->second.content = nullptr;
      } else {
        entries_.erase(entries_.find(last->first));
      }
    }
  }

  void erase(typename Entries::iterator entry) {
    if (isKept(entry->second)) recent_.erase(entry->second.recency);
    entries_.erase(entry);
  }

  // Of the entries that are no longer kept, those whose content nothing holds any more, rarely
  // enough that it costs a constant time for each entry stored.
  void sweep() {
    std::erase_if(entries_, [](const auto& entry) {
      return !isKept(entry.second) && entry.second.held.expired();
    });
    sweepAt_ = std::max(2 * entries_.size(), 2 * maxKept_);
  }

  platform::FileStatus::Kind kind_;
  Read read_;
  size_t maxKept_;
  std::mutex mutex_;
  Entries entries_;
  // The entries that the cache keeps, the one used last first.
  std::list<Node*> recent_;
  size_t sweepAt_ = 2 * maxKept_;
};

}  // namespace ustrel::probing
