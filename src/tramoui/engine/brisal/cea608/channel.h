#pragma once

#include <span>

#include <tramoui/engine/brisal/caption.h>

/// CEA-608 closed captions: a channel that carries one word of two bytes in every frame.
namespace brisal::cea608 {

inline constexpr MediaTime kFrameDuration{1001, 30000};

struct Word {
  int64_t frame;
  /// With their parity bits.
  uint16_t bytes;
};

using Words = std::vector<Word>;

/// The nearest frame, within a range that leaves room for sums.
int64_t frameAt(MediaTime time);

/// Adds words that are due from `frame` on. As a decoder takes one word a frame, each goes in the
/// later of its frame and the one after the word before it.
void appendWords(Words& stream, int64_t frame, std::span<const uint16_t> words);

/// One caption for each row that appears on the screen, without blanks at its ends. A row that runs
/// past the last column keeps all its text, for validation to report. The second channel is read
/// only when the first is silent.
Captions decode(const Words& words);

struct Transmission {
  /// By frame.
  Words words;
  /// For each time that the channel fell behind, the indexes of the captions that appear or leave
  /// late.
  std::vector<std::vector<size_t>> overloads;
  /// The captions of the overloads, those that had to be stretched to a frame, and where that is
  /// checked, all others that a decoder shows in frames other than their own; in order.
  std::vector<size_t> moved;
  /// Of each caption that shows only in part or not at all, its index and the text that no row
  /// shows: captions without a cell of their own take rows that others at their time leave free.
  std::vector<std::pair<size_t, std::string>> lost;
};

enum class Checking { Overloads, EveryMove };

/// Sends every caption so that it appears in its frame and is cleared in its end frame, where the
/// frames from `firstFrame` on leave room for that. A caption lasts at least one frame. Captions of
/// other formats are broken into rows and centered. Checking every move decodes what is sent.
Transmission encode(const Captions& captions, int64_t firstFrame = 0,
                    Checking checking = Checking::Overloads);

/// Words in successive frames.
struct Burst {
  int64_t frame;
  std::vector<uint16_t> words;
};

/// A word that shows or clears the screen starts a burst, since many players act on a whole one at
/// its start.
std::vector<Burst> bursts(const Words& words);

/// The text as a decoder will show it: each change of style takes a cell, which is that of a blank
/// where there is one, and the row ends at the last column. Nothing, and an error, for a character
/// that closed captions do not have.
std::optional<CaptionText> conform(const Caption& caption, platform::Error* error = nullptr);

}  // namespace brisal::cea608
