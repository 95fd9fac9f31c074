#pragma once

#include <cerrno>
#include <mutex>
#include <unordered_map>

#include <tramoui/engine/ustrel/exception.h>
#include <tramoui/platform/files.h>

namespace ustrel::probing {

/// What was read from files or folders, kept for as long as their size and modification time stay.
/// That a content is bad is kept too. Safe on any thread.
template <class Content>
class FileCache {
 public:
  using Read = Content (*)(const std::string& path);

  FileCache(platform::FileStatus::Kind kind, Read read) : kind_(kind), read_(read) {}

  std::shared_ptr<const Content> get(const std::string& path) {
    const auto status = platform::fileStatus(path);
    // Opening a pipe or a device could stall for ever.
    if (!status || status->kind != kind_) {
      throw CException("cannot find " + path, CException::Type::File, -ENOENT);
    }

    Entry entry = find(path);
    if (entry.status != status) {
      entry = {status};
      try {
        entry.content = std::make_shared<Content>(read_(path));
      } catch (const CException& failure) {
        if (failure.getType() != CException::Type::BadInput) throw;
        entry.failure = std::make_shared<CException>(failure);
      }
      store(path, entry);
    }
    if (entry.failure) throw CException(*entry.failure);
    return entry.content;
  }

  void forget(const std::string& path) {
    const std::lock_guard lock(mutex_);
    entries_.erase(path);
  }

 private:
  // Far above any batch; it bounds a host that watches folders for months.
  static constexpr size_t kMaxEntries = 50'000;

  struct Entry {
    std::optional<platform::FileStatus> status;
    std::shared_ptr<const Content> content;
    std::shared_ptr<const CException> failure;
  };

  Entry find(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(path);
    return found == entries_.end() ? Entry() : found->second;
  }

  void store(const std::string& path, const Entry& entry) {
    const std::lock_guard lock(mutex_);
    if (entries_.size() >= kMaxEntries) entries_.clear();
    entries_[path] = entry;
  }

  platform::FileStatus::Kind kind_;
  Read read_;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace ustrel::probing
