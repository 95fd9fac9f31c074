#pragma once

#include <functional>

#include <tramoui/engine/ustrel/media/internal/container.h>

/// The little that is read from a file's bytes because libavformat does not tell it.
namespace ustrel::probing {

/// How one track of a movie describes its samples; empty for a track of another format.
class SampleEntry {
 public:
  /// One for each stream of the container.
  static std::vector<SampleEntry> of(const Container& container);

  bool isEncrypted() const;
  /// The content of a video entry's extension box, reached through the boxes named before it.
  std::optional<std::string_view> extension(std::initializer_list<std::string_view> path) const;
  /// That of the track's header; 0 for none.
  uint16_t alternateGroup() const { return alternateGroup_; }

 private:
  std::string type_;
  std::string content_;
  uint16_t alternateGroup_ = 0;
};

/// The number that `count` bytes from `offset` give, the first the highest; bytes that are not
/// there count as none.
uint64_t bigEndian(std::string_view bytes, size_t offset = 0,
                   size_t count = std::string_view::npos);

/// Fewer than `count` bytes at the end of the file.
using Reader = std::function<std::string(uint64_t offset, size_t count)>;

/// Where the header of a file says that it ends; 0 for a format that does not say.
uint64_t statedEnd(const Reader& read);
/// Whether the file ends before the place where it says that it does.
bool isTruncated(const Container& container);

}  // namespace ustrel::probing
