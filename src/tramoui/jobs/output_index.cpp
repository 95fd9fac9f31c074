/*
 * Counts how many outputs use each path and URL, and finds free numbered names without searching
 * from 1 each time. A Listing raises the counts when made and lowers them when destroyed, and
 * reports the arrival and departure of its path to the snapshot. firstFreeNumber keeps a start for
 * each pattern, which a departing path can lower again. While there is a snapshot, isTaken answers
 * by it and not by the present counts alone.
 */
#include <algorithm>

#include <tramoui/jobs/output_index.h>
#include <tramoui/platform/containers.h>
#include <tramoui/platform/numeric.h>

namespace tramoui {
namespace {

// No path holds a null character.
std::string patternOf(std::string_view head, std::string_view tail) {
  return std::string(head).append(1, '\0').append(tail);
}

}  // namespace

// The pointers kept into both maps survive rehashing, since an unordered_map does not move its
// elements.
OutputIndex::Listing::Listing(std::shared_ptr<OutputIndex> index, std::string path,
                              std::optional<std::string> url)
    : index_(std::move(index)), path_(&*index_->paths_.try_emplace(std::move(path)).first) {
  if (path_->second++ == 0) index_->pathDidChange(path_->first, false);
  if (!url) return;
  url_ = &*index_->urls_.try_emplace(std::move(*url)).first;
  if (++url_->second == 2) ++index_->duplicateGroupCount_;
}

OutputIndex::Listing::~Listing() {
  if (url_) {
    if (--url_->second == 1) --index_->duplicateGroupCount_;
    if (url_->second == 0) index_->urls_.erase(index_->urls_.find(url_->first));
  }
  if (--path_->second > 0) return;
  index_->pathDidChange(path_->first, true);
  index_->reopenNumbersIn(path_->first);
  // The key handed to the calls above lives in this element, so the erasure comes last.
  index_->paths_.erase(index_->paths_.find(path_->first));
}

void OutputIndex::reserve(size_t count) {
  platform::reserveMore(paths_, count);
  platform::reserveMore(urls_, count);
}

void OutputIndex::pathDidChange(const std::string& path, bool wasPresent) {
  // try_emplace keeps the first note, which is the state when the snapshot was taken, however
  // often the path comes and goes later.
  if (snapshot_ && !snapshot_->isCleared) snapshot_->holds.try_emplace(path, wasPresent);
}

// Any number after a hyphen may be one that a search has passed.
void OutputIndex::reopenNumbersIn(std::string_view path) {
  if (searchStarts_.empty()) return;
  for (size_t hyphen = path.find('-'); hyphen != path.npos; hyphen = path.find('-', hyphen + 1)) {
    const size_t begin = hyphen + 1;
    const size_t end = std::min(path.find_first_not_of("0123456789", begin), path.size());
    const auto number = platform::parseUnsigned(path.substr(begin, end - begin));
    if (!number || *number == 0) continue;
    // For "clip-2.mov" the head is "clip-", the tail ".mov" and the number 2, so a start of 5
    // falls back to 2.
    const auto start = searchStarts_.find(patternOf(path.substr(0, begin), path.substr(end)));
    if (start != searchStarts_.end()) start->second = std::min<size_t>(start->second, *number);
  }
}

bool OutputIndex::isTaken(const std::string& path, const Listing* own) const {
  if (snapshot_) {
    if (const auto noted = snapshot_->holds.find(path); noted != snapshot_->holds.end()) {
      return noted->second;
    }
    return !snapshot_->isCleared && paths_.contains(path);
  }
  const auto found = paths_.find(path);
  // The asker's own listing accounts for one use, so its path is taken only from a count of 2.
  return found != paths_.end() && found->second > (own && own->path_ == &*found ? 1U : 0U);
}

size_t OutputIndex::firstFreeNumber(const std::string& head, const std::string& tail) {
  size_t& start = searchStarts_.try_emplace(patternOf(head, tail), 1).first->second;
  for (size_t number = start;; ++number) {
    const std::string candidate = head + std::to_string(number) + tail;
    if (!isTaken(candidate)) return number;
    // A number that only the snapshot holds must not be passed, since dropping the snapshot frees
    // it without lowering the start. With 1 and 2 in use, the start moves to 3 and 3 is returned.
    if (number == start && paths_.contains(candidate)) ++start;
  }
}

bool OutputIndex::addToSnapshot(const std::string& path) {
  if (snapshot_) snapshot_->holds[path] = true;
  return snapshot_.has_value();
}

void OutputIndex::clearSnapshot() {
  if (!snapshot_) return;
  snapshot_ = Snapshot{{}, true};
  // Paths still in use may now count as free, so numbers already passed have to be searched again.
  searchStarts_.clear();
}

std::optional<std::set<std::string>> OutputIndex::snapshot() const {
  if (!snapshot_) return std::nullopt;
  std::set<std::string> paths;
  for (const auto& [path, count] : paths_) {
    if (isTaken(path)) paths.insert(path);
  }
  for (const auto& [path, isHeld] : snapshot_->holds) {
    if (isHeld) paths.insert(path);
  }
  return paths;
}

}  // namespace tramoui
