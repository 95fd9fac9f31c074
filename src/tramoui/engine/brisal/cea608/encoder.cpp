// What changes the screen has its frame. What only prepares the change goes as late as it can into
// the frames before, with every control code doubled where there is room for that.

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include <tramoui/engine/brisal/cea608/channel.h>
#include <tramoui/engine/brisal/cea608/row_layout.h>
#include <tramoui/platform/text.h>

namespace brisal::cea608 {
namespace {

constexpr size_t kMaxBurstLength = 256;

void append(Codes& codes, const Codes& more) {
  codes.insert(codes.end(), more.begin(), more.end());
}

// Hands out frames. Codes are booked once each, and doubled at the end.
class Schedule {
 public:
  explicit Schedule(int64_t firstFrame) : next_(firstFrame) {}

  /// Sends `codes` before `frame`, or else as soon as possible. Answers the frame in which what
  /// they prepare can follow.
  int64_t prepare(const Codes& codes, const Codes& leastCodes, int64_t frame) {
    if (fitBefore(codes, frame, true) || fitBefore(leastCodes, frame, false)) return frame;
    send(leastCodes, next_);
    return std::max(next_, frame);
  }

  /// In successive frames from `frame` on, or from the first free one. Answers the frame of the
  /// first.
  int64_t send(const Codes& codes, int64_t frame) {
    next_ = std::max(next_, frame);
    std::optional<int64_t> first;
    for (size_t i = 0; i < codes.size(); ++i) {
      const int64_t width = widthOf(codes, i, false);
      if (erasure_ && *erasure_ >= next_ && *erasure_ < next_ + width) next_ = *erasure_ + 1;
      words_.push_back({next_, codes[i]});
      if (!first) first = next_;
      next_ += width;
    }
    return first.value_or(next_);
  }

  /// The frames before it stay free for what prepares the next caption. Answers its frame.
  int64_t eraseScreen(int64_t frame) {
    if (frame <= next_) return send({kEraseDisplayedMemory}, frame);
    if (erasure_) next_ = std::max(next_, *erasure_ + 1);
    erasure_ = frame;
    words_.push_back({frame, kEraseDisplayedMemory});
    return frame;
  }

  /// After the last word that has been sent, but for the erasure.
  int64_t next() const { return next_; }

  Words finish() && {
    std::ranges::stable_sort(words_, {}, &Word::frame);
    Words sent;
    sent.reserve(words_.size() * 2);
    for (size_t i = 0; i < words_.size(); ++i) {
      const auto [frame, code] = words_[i];
      sent.push_back({frame, withParity(code)});
      const bool isNextFree = i + 1 == words_.size() || words_[i + 1].frame > frame + 1;
      if (isControl(code) && isNextFree) sent.push_back({frame + 1, withParity(code)});
    }
    return sent;
  }

 private:
  // The same code again would be taken for the double of this one.
  static int64_t widthOf(const Codes& codes, size_t index, bool doubles) {
    const bool repeats = index + 1 < codes.size() && codes[index + 1] == codes[index];
    return isControl(codes[index]) && (doubles || repeats) ? 2 : 1;
  }

  bool fitBefore(const Codes& codes, int64_t frame, bool doubles) {
    const size_t booked = words_.size();
    for (size_t i = codes.size(); i-- > 0;) {
      const int64_t width = widthOf(codes, i, doubles);
      if (erasure_ && *erasure_ < frame && *erasure_ + doubles >= frame - width) frame = *erasure_;
      frame -= width;
      words_.push_back({frame, codes[i]});
    }
    if (frame >= next_) return true;
    words_.resize(booked);
    return false;
  }

  Words words_;
  /// The first frame after everything that has been sent, but for `erasure_`.
  int64_t next_;
  std::optional<int64_t> erasure_;
};

struct Item {
  size_t index;
  RowLayout layout;
  int64_t start;
  int64_t end;
  /// The command that selects its style.
  Code mode;
  /// How often it has rolled up.
  int32_t age = 0;

  bool popsOn() const { return mode == kResumeCaptionLoading; }
  bool paintsOn() const { return mode == kResumeDirectCaptioning; }
  bool rollsUp() const { return !popsOn() && !paintsOn(); }
};

using Items = std::vector<Item*>;

Code modeOf(const Caption& caption) {
  if (caption.region.scroll == Scroll::RollUp) {
    return kRollUp2 + std::clamp(caption.region.height, 2, 4) - 2;
  }
  return caption.animation == Animation::PaintOn ? kResumeDirectCaptioning : kResumeCaptionLoading;
}

class Encoder {
 public:
  explicit Encoder(int64_t firstFrame) : schedule_(firstFrame) {}

  void change(int64_t frame, const Items& starting) {
    Items ending;
    std::erase_if(shown_, [&](Item* item) {
      if (item->end <= frame) ending.push_back(item);
      return item->end <= frame;
    });
    if (std::ranges::any_of(starting, &Item::popsOn) ||
        (std::ranges::any_of(ending, &Item::popsOn) &&
         std::ranges::any_of(shown_, &Item::popsOn))) {
      popOn(frame, starting, ending);
    } else if (!ending.empty()) {
      takeOff(frame, ending, starting);
    }
    for (Item* item : starting) {
      if (!item->popsOn()) write(*item, ending);
    }
  }

  Transmission finish() && { return {std::move(schedule_).finish(), std::move(overloads_)}; }

 private:
  // The screen is swapped as a whole, so the rows that stay are sent again.
  void popOn(int64_t frame, const Items& starting, const Items& ending) {
    shown_.insert(shown_.end(), starting.begin(), starting.end());
    std::erase_if(shown_, [](const Item* item) { return !item->popsOn(); });
    Codes codes{kResumeCaptionLoading, kEraseNonDisplayedMemory};
    Codes least;
    if (mode_ != kResumeCaptionLoading) least.push_back(kResumeCaptionLoading);
    if (!isHiddenMemoryClear_) least.push_back(kEraseNonDisplayedMemory);
    for (const Item* item : shown_) {
      for (Codes* list : {&codes, &least}) {
        append(*list, item->layout.preamble);
        append(*list, item->layout.text);
      }
    }
    const int64_t reached = schedule_.prepare(codes, least, frame);
    if (schedule_.send({kEndOfCaption}, reached) > frame) {
      // What the swap takes off the screen leaves late too.
      Items late = shown_;
      late.insert(late.end(), ending.begin(), ending.end());
      reportOverload(late);
    }
    mode_ = kResumeCaptionLoading;
    isHiddenMemoryClear_ = std::exchange(isScreenClear_, false);
  }

  void takeOff(int64_t frame, const Items& ending, const Items& starting) {
    const auto isWrittenOver = [&](const Item* old) {
      return std::ranges::any_of(starting, [&](const Item* item) { return replaces(*item, *old); });
    };
    // The clear keeps its frame; what starts in it follows one frame later.
    if (shown_.empty() && !std::ranges::all_of(ending, isWrittenOver)) {
      if (schedule_.eraseScreen(frame) > frame) reportOverload(ending);
      isScreenClear_ = isBaseRowClear_ = true;
      return;
    }
    for (Item* item : ending) {
      int64_t cleared = frame;
      if (item->paintsOn() && !isWrittenOver(item)) {
        const Codes address{preambleCode(item->layout.row)};
        cleared = schedule_.send({kDeleteToEndOfRow}, schedule_.prepare(address, address, frame));
      } else if (item->rollsUp() && starting.empty() && item->age == mode_ - kRollUp2 + 1) {
        // Only the top row of the window can leave by itself.
        cleared = schedule_.send({kCarriageReturn}, frame);
        didRollUp();
      }
      if (cleared > frame) reportOverload({item});
    }
  }

  static bool replaces(const Item& item, const Item& old) {
    return item.paintsOn() && old.paintsOn() && item.layout.row == old.layout.row &&
           item.layout.column == old.layout.column;
  }

  // Paint-on and roll-up text appears as it arrives.
  void write(Item& item, const Items& ending) {
    Codes codes{item.mode};
    if (item.rollsUp() && !isBaseRowClear_) {
      codes.push_back(kCarriageReturn);
      didRollUp();
    }
    append(codes, item.layout.preamble);
    const Codes least(codes.begin() + (item.mode == mode_), codes.end());

    Codes text = item.layout.text;
    const bool leavesRest = std::ranges::any_of(ending, [&](const Item* old) {
      return replaces(item, *old) && old->layout.cells.size() > item.layout.cells.size();
    });
    if (leavesRest) text.push_back(kDeleteToEndOfRow);

    const int64_t reached = schedule_.prepare(codes, least, item.start);
    // All of it must have arrived before its end is sent.
    if (schedule_.send(text, reached) > item.start || schedule_.next() > item.end) {
      reportOverload({&item});
    }
    shown_.push_back(&item);
    mode_ = item.mode;
    isScreenClear_ = isBaseRowClear_ = false;
  }

  void didRollUp() {
    for (Item* item : shown_) ++item->age;
    isBaseRowClear_ = true;
  }

  void reportOverload(const Items& late) {
    std::vector<size_t>& indexes = overloads_.emplace_back();
    for (const Item* item : late) indexes.push_back(item->index);
    std::ranges::sort(indexes);
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  }

  Schedule schedule_;
  std::vector<std::vector<size_t>> overloads_;

  // The state of the decoder.
  Items shown_;
  Code mode_ = 0;
  bool isScreenClear_ = true;
  bool isHiddenMemoryClear_ = true;
  bool isBaseRowClear_ = true;
};

// The items that a decoder does not show in their own frames, whatever the reason. Items on one row
// show as one caption.
std::set<size_t> misplaced(const std::vector<Item>& items, const Words& words) {
  struct Shown {
    int64_t start;
    int64_t end;
    int32_t column;
    std::u32string text;
  };
  // By row and first frame.
  std::map<std::pair<int32_t, int64_t>, std::vector<Shown>> rows;
  for (const Caption& caption : decode(words)) {
    const TimeRange& range = caption.timeRange;
    const int64_t start = frameAt(range.start);
    rows[{caption.region.cellY, start}].push_back({start, frameAt(range.end()),
                                                   caption.region.cellX,
                                                   platform::codePoints(caption.text.string())});
  }
  std::set<size_t> found;
  for (const Item& item : items) {
    // Blanks at the ends of a row are not part of its caption.
    const Cell* first = item.layout.cells.data();
    const Cell* last = first + item.layout.cells.size();
    while (first != last && first->isBlank()) ++first;
    while (first != last && last[-1].isBlank()) --last;
    const std::u32string text = platform::codePoints(textOf(first, last).string());
    const auto column = item.layout.column + (first - item.layout.cells.data());
    const auto shows = [&](const Shown& shown) {
      const auto offset = column - shown.column;
      return shown.start == item.start && shown.end == item.end && offset >= 0 &&
             std::cmp_less_equal(offset, shown.text.size()) &&
             std::u32string_view(shown.text).substr(offset).starts_with(text);
    };
    const auto row = rows.find({item.layout.row, item.start});
    if (row == rows.end() || !std::ranges::any_of(row->second, shows)) found.insert(item.index);
  }
  return found;
}

}  // namespace

Transmission encode(const Captions& captions, int64_t firstFrame, Checking checking) {
  const auto spans = frameSpansOf(captions, kFrameDuration);
  std::vector<size_t> order;
  order.reserve(captions.size());
  for (size_t index = 0; index < captions.size(); ++index) {
    if (spans[index] && spans[index]->end > firstFrame) order.push_back(index);
  }
  // The earlier of two captions keeps its rows.
  std::ranges::stable_sort(order, {}, [&](size_t index) { return spans[index]->start; });

  std::vector<Item> items;
  items.reserve(captions.size());
  std::set<size_t> stretched;
  std::vector<std::pair<size_t, std::string>> lost;
  // Of the items, those that may still be shown when the next caption starts, which is no earlier.
  std::vector<size_t> shown;
  for (const size_t index : order) {
    const auto [start, end, isStretched] = *spans[index];
    if (isStretched) stretched.insert(index);
    std::erase_if(shown, [&items, from = start](size_t item) { return items[item].end <= from; });
    RowSet taken = 0;
    for (const size_t item : shown) {
      const Item& other = items[item];
      if (other.start < end && start < other.end) taken |= RowSet{1} << other.layout.row;
    }
    std::string lostText;
    for (RowLayout& layout : layOut(captions[index], taken, &lostText)) {
      items.push_back({index, std::move(layout), start, end, modeOf(captions[index])});
      shown.push_back(items.size() - 1);
    }
    if (!lostText.empty()) lost.emplace_back(index, std::move(lostText));
  }
  std::ranges::sort(lost);

  std::map<int64_t, Items> startingByFrame;
  for (Item& item : items) {
    startingByFrame[item.start].push_back(&item);
    startingByFrame.try_emplace(item.end);
  }
  Encoder encoder(firstFrame);
  for (const auto& [frame, starting] : startingByFrame) encoder.change(frame, starting);
  Transmission transmission = std::move(encoder).finish();

  std::set<size_t> moved = std::move(stretched);
  if (checking == Checking::EveryMove) moved.merge(misplaced(items, transmission.words));
  for (const std::vector<size_t>& late : transmission.overloads) {
    moved.insert(late.begin(), late.end());
  }
  transmission.moved.assign(moved.begin(), moved.end());
  transmission.lost = std::move(lost);
  return transmission;
}

std::vector<Burst> bursts(const Words& words) {
  std::vector<Burst> found;
  const Word* previous = nullptr;
  for (const Word& word : words) {
    const Code code = withoutParity(word.bytes);
    const bool follows = previous && word.frame == previous->frame + 1;
    const bool isDouble = follows && isControl(code) && word.bytes == previous->bytes;
    const bool changesScreen = code == kEndOfCaption || code == kEraseDisplayedMemory;
    if (!follows ||
        (!isDouble && (changesScreen || found.back().words.size() >= kMaxBurstLength))) {
      found.push_back({word.frame});
    }
    found.back().words.push_back(word.bytes);
    previous = &word;
  }
  return found;
}

}  // namespace brisal::cea608
