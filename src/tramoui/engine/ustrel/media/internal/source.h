#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include <tramoui/platform/descriptor.h>
#include <tramoui/platform/files.h>

namespace ustrel::probing {

namespace platform = tramoui::platform;

/// The CPU time that the calling thread has used, which a loaded machine does not stretch.
int64_t threadCPUNanoseconds();

/// A media file, opened once: every step of a probe reads it through this one descriptor, so that
/// a file replaced meanwhile gives the facts of one file, and no step opens what took its place.
/// One thread at a time reads it.
class Source {
 public:
  /// Throws `CException` of type `File` where `path` leads to no regular file or cannot be read. A
  /// pipe, a device or a socket is never opened, not even for a moment.
  static std::shared_ptr<Source> open(const std::string& path);

  Source(platform::Descriptor file, const platform::FileStatus& status);
  Source(const Source&) = delete;

  int64_t size() const { return size_; }
  /// Of the file that was opened, which the path may no longer lead to.
  const platform::FileStatus& status() const { return status_; }
  /// The count of bytes read, or a negative AVERROR. Fewer than asked for only at the end of the
  /// file, or where a read of the file itself gives fewer.
  int64_t readAt(int64_t offset, std::span<unsigned char> bytes) const;
  /// Fewer than `count` at the end of the file.
  std::string bytesAt(int64_t offset, size_t count) const;

  /// Where the first byte from `offset` on that is no zero lies: INT64_MAX where nothing but zeros
  /// follows up to the end of the file. Holes are passed over without reading them, other zeros at
  /// the speed of a block comparison. Nothing when the thread has used its CPU time up to
  /// `cpuDeadline` first; `offset` itself where the file cannot be read.
  std::optional<int64_t> nextData(int64_t offset, int64_t cpuDeadline);

 private:
  platform::Descriptor file_;
  platform::FileStatus status_;
  int64_t size_;
  // What earlier searches found: zeros from `zerosToEnd_` on, and the first byte that is none at
  // `dataAt_`, with zeros only from `zerosFrom_` up to it.
  int64_t zerosToEnd_ = INT64_MAX;
  int64_t zerosFrom_ = -1;
  int64_t dataAt_ = -1;
  std::unique_ptr<unsigned char[]> scan_;

  // The walks through a file's structure read its headers one by one, a few bytes each: those
  // reads come from blocks read whole, the least recently used of which gives way to a new one.
  struct Block {
    int64_t offset = -1;
    int64_t size = 0;
    bool endsFile = false;  // The read that filled it stopped at the end of the file.
    uint64_t used = 0;
    std::unique_ptr<unsigned char[]> bytes;
  };
  static constexpr int64_t kBlockBytes = 16 << 10;
  const Block* blockFor(int64_t offset, size_t count) const;
  int64_t readFile(int64_t offset, std::span<unsigned char> bytes) const;
  mutable std::array<Block, 4> blocks_;
  mutable uint64_t reads_ = 0;
};

/// The bytes of a run of zeros that ends `bytes`, told a block at a time.
int64_t trailingZeros(std::span<const unsigned char> bytes);

}  // namespace ustrel::probing
