#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace tramoui {

/// The outputs of a batch's targets, kept so that finding a duplicate or a free name takes the same
/// time however large the batch is.
class OutputIndex {
 public:
  /// One target's output, which is in the index for as long as this lives.
  class Listing {
   public:
    /// An output without a `url` takes up its path but is nobody's duplicate.
    Listing(std::shared_ptr<OutputIndex> index, std::string path, std::optional<std::string> url);
    Listing(const Listing&) = delete;
    ~Listing();

   private:
    friend class OutputIndex;
    using Count = std::pair<const std::string, size_t>;

    std::shared_ptr<OutputIndex> index_;
    Count* path_;
    Count* url_ = nullptr;
  };

  /// Room for `count` more outputs, where a caller is about to list them.
  void reserve(size_t count);

  /// How many URLs more than one output has.
  size_t duplicateGroupCount() const { return duplicateGroupCount_; }

  /// Whether the snapshot holds `path` or, without a snapshot, any output but `own` has it.
  bool isTaken(const std::string& path, const Listing* own = nullptr) const;
  /// The lowest number from 1 for which `head`, the number and `tail` make a path that is not
  /// taken. `head` ends with a hyphen.
  size_t firstFreeNumber(const std::string& head, const std::string& tail);

  // A snapshot is the set of paths as it was when taken, and grows only through `addToSnapshot`.

  void takeSnapshot() { snapshot_ = Snapshot(); }
  void dropSnapshot() { snapshot_.reset(); }
  /// Answers whether there is a snapshot.
  bool addToSnapshot(const std::string& path);
  void clearSnapshot();
  std::optional<std::set<std::string>> snapshot() const;

 private:
  using Counts = std::unordered_map<std::string, size_t>;

  /// Only what differs, or may differ, from the present paths; so taking one copies nothing.
  struct Snapshot {
    std::unordered_map<std::string, bool> holds;
    bool isCleared = false;
  };

  void pathDidChange(const std::string& path, bool wasPresent);
  void reopenNumbersIn(std::string_view path);

  Counts paths_;
  Counts urls_;
  size_t duplicateGroupCount_ = 0;
  std::optional<Snapshot> snapshot_;
  /// By head and tail, a number below which all are in use, and in the snapshot if there is one.
  Counts searchStarts_;
};

}  // namespace tramoui
