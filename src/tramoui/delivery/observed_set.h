#pragma once

#include <set>

#include <tramoui/shared/base.h>

namespace tramoui {

/// Observations of each member of a list that changes. Those of a member that stays are not made
/// anew, so that no open change goes unheard.
template <class T>
class ObservedSet {
 public:
  using Member = std::shared_ptr<T>;

  /// Calls `observe` for the members that are new. Answers whether any came or went.
  template <class Observe>
  bool follow(const std::vector<Member>& members, const Observe& observe) {
    const std::set<Member> present(members.begin(), members.end());
    bool hasChanged = std::erase_if(observed_, [&](const auto& each) {
                        return !present.contains(each.first);
                      }) > 0;
    for (const Member& member : members) {
      if (observed_.contains(member)) continue;
      observed_.emplace(member, observe(member));
      hasChanged = true;
    }
    return hasChanged;
  }

 private:
  std::map<Member, Observations> observed_;
};

/// Counts itself in `depth` for as long as it lives.
class [[nodiscard]] Nesting {
 public:
  explicit Nesting(int32_t& depth) : depth_(depth) { ++depth_; }
  Nesting(const Nesting&) = delete;
  ~Nesting() { --depth_; }

 private:
  int32_t& depth_;
};

}  // namespace tramoui
