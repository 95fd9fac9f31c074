#pragma once

#include <tramoui/engine/brisal/caption.h>

/// The vocabulary of the first channel. Codes are given without parity.
namespace brisal::cea608 {

using Code = uint16_t;

enum Command : Code {
  kResumeCaptionLoading = 0x1420,
  kBackspace = 0x1421,
  kDeleteToEndOfRow = 0x1424,
  kRollUp2 = 0x1425,
  kRollUp3 = 0x1426,
  kRollUp4 = 0x1427,
  kFlashOn = 0x1428,
  kResumeDirectCaptioning = 0x1429,
  kTextRestart = 0x142A,
  kResumeTextDisplay = 0x142B,
  kEraseDisplayedMemory = 0x142C,
  kCarriageReturn = 0x142D,
  kEraseNonDisplayedMemory = 0x142E,
  kEndOfCaption = 0x142F,
  kTransparentBackground = 0x172D,
  kBlackText = 0x172E,  ///< Plus 1 for underlined.
};

// The first of a family of codes.
inline constexpr Code kBackgroundCodes = 0x1020;
inline constexpr Code kMidRowCodes = 0x1120;
inline constexpr Code kTabOffsetCodes = 0x1720;

inline constexpr Code kSecondChannelBit = 0x0800;

constexpr bool isControl(Code code) {
  return code >> 8 >= 0x10 && code >> 8 <= 0x1F;
}

constexpr Code withoutParity(uint16_t bytes) {
  return bytes & 0x7F7F;
}

/// Each byte gets an odd number of bits.
uint16_t withParity(Code code);

/// In the order of their codes.
enum class Ink : uint8_t { White, Green, Blue, Cyan, Red, Yellow, Magenta, Black };

/// Where a mid-row or preamble code has an ink, this asks for italics.
inline constexpr int kItalicsChoice = 7;

struct Pen {
  Ink ink = Ink::White;
  bool isItalic = false;
  bool isUnderlined = false;
  /// The code that chose it.
  Code background = kDefaultBackground;

  static constexpr Code kDefaultBackground = kBackgroundCodes + 2 * static_cast<int>(Ink::Black);

  /// The nearest that closed captions have.
  static Pen of(const TextStyle& style);
  /// White text and a black background count as no color.
  TextStyle style() const;

  bool operator==(const Pen&) const = default;
};

struct Cell {
  char32_t character = 0;
  Pen pen;

  bool isBlank() const { return character == 0 || character == ' '; }
};

CaptionText textOf(const Cell* first, const Cell* last);

/// 0 for a byte below the blank.
char32_t basicCharacter(uint8_t byte);
/// 0 unless `code` is that of a special or extended character.
char32_t twoByteCharacter(Code code);

/// An extended character takes the place of the one before it, which older decoders show instead.
constexpr bool isExtendedCharacter(Code code) {
  return code >> 8 == 0x12 || code >> 8 == 0x13;
}

/// How a character is sent: a byte, a code, or both. Neither for one that does not exist.
struct Spelling {
  uint8_t byte = 0;
  Code code = 0;

  explicit operator bool() const { return byte != 0 || code != 0; }
};

Spelling spell(char32_t character);

/// The preamble code of a row that starts in white at its first column.
Code preambleCode(int32_t row);
/// 0 unless `code` is a preamble code.
int32_t rowOfPreamble(Code code);

}  // namespace brisal::cea608
