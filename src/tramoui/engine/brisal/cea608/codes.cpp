/*
 * Translates between the codes of closed captions and the characters, colors and rows they mean.
 * Characters and inks stand in the order of their codes, so a code leads to its entry by index,
 * and a search for an entry gives the offset of its code. Preamble codes follow no such order and
 * are listed by row. Only `withParity` deals with parity bits.
 */
#include <algorithm>
#include <bit>

#include <tramoui/engine/brisal/cea608/codes.h>

namespace brisal::cea608 {
namespace {

// The first entry is byte 0x20. Thus á, at index 10, is sent as 0x2A, which is '*' in ASCII.
constexpr std::u32string_view kBasic =
    U" !\"#$%&'()á+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[é]íó"
    U"úabcdefghijklmnopqrstuvwxyzç÷Ññ█";
// The blank among these is the transparent one.
constexpr std::u32string_view kSpecial = U"®°½¿™¢£♪à èâêîôû";
constexpr std::u32string_view kExtended =
    U"ÁÉÓÚÜü‘¡*’━©℠•“”ÀÂÇÈÊËëÎÏïÔÙùÛ«»"
    U"ÃãÍÌìÒòÕõ{}\\^_|~ÄäÖöß¥¤┃ÅåØø┏┓┗┛";
// Parallel to `kExtended`: the byte at an index is sent along with the extended character there,
// as 'A' with Á.
constexpr std::string_view kStandIns =
    "AEOUUu'!.'-cs.\"\"AACEEEeIIiOUuU\"\""
    "AaIIiOoOo[]/'-:-AaOosYC:AaOo++++";
static_assert(kBasic.size() == 96 && kSpecial.size() == 16);
static_assert(kExtended.size() == 64 && kStandIns.size() == 64);

// Other code points for the same shapes.
constexpr std::u32string_view kVariants = U"—¦│┌┐└┘‚‛\u00A0";
constexpr std::u32string_view kVariantOf = U"━┃┃┏┓┗┛,‘ ";

constexpr Code kSpecialCodes = 0x1130;
constexpr Code kExtendedCodes = 0x1220;

constexpr Code kPreambleCodes[kRows] = {0x1140, 0x1160, 0x1240, 0x1260, 0x1540,
                                        0x1560, 0x1640, 0x1660, 0x1740, 0x1760,
                                        0x1040, 0x1340, 0x1360, 0x1440, 0x1460};

// By ink.
constexpr Color kInks[] = {{1, 1, 1}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1},
                           {1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {0, 0, 0}};

constexpr double kSemiTransparent = 0.5;

// `kInks` has all eight mixes of full and absent components, so the search finds one. For example,
// (0.9, 0.6, 0.2) becomes (1, 1, 0), which is yellow.
Ink nearestInk(const Color& color) {
  const auto level = [](double component) { return component >= 0.5 ? 1.0 : 0.0; };
  const Color pure{level(color.red), level(color.green), level(color.blue)};
  return static_cast<Ink>(std::ranges::find(kInks, pure) - std::begin(kInks));
}

// Alpha goes to the nearest of 0, 0.5 and 1, with the borders at 0.25 and 0.75. Each ink has an
// even code for opaque and the odd one after it for semi-transparent: red at 0.6 gives 0x1020 + 2
// * 4 + 1 = 0x1029.
Code backgroundCode(const Color& color) {
  if (color.alpha < kSemiTransparent / 2) return kTransparentBackground;
  const bool isSemiTransparent = color.alpha < (1 + kSemiTransparent) / 2;
  return kBackgroundCodes + 2 * platform::underlying(nearestInk(color)) + isSemiTransparent;
}

Color backgroundColor(Code code) {
  // This must come first, as the bits of this code would otherwise read as semi-transparent
  // magenta.
  if (code == kTransparentBackground) return {0, 0, 0, 0};
  Color color = kInks[code >> 1 & 7];
  if (code & 1) color.alpha = kSemiTransparent;
  return color;
}

}  // namespace

// In 0x1420, 0x14 has two bits set and becomes 0x94, while 0x20 has one and stays, which gives
// 0x9420.
uint16_t withParity(Code code) {
  const auto odd = [](unsigned byte) { return std::popcount(byte) % 2 ? byte : byte | 0x80; };
  return static_cast<uint16_t>(odd(code >> 8) << 8 | odd(code & 0xFF));
}

Pen Pen::of(const TextStyle& style) {
  return {style.textColor ? nearestInk(*style.textColor) : Ink::White,
          style.fontStyle == FontStyle::Italic, (style.decoration & kUnderline) != 0,
          style.backgroundColor ? backgroundCode(*style.backgroundColor) : kDefaultBackground};
}

// What is left unset here is what `Pen::of` assumes for an unset field, so a pen comes back the
// same from its style.
TextStyle Pen::style() const {
  TextStyle style;
  if (ink != Ink::White) style.textColor = kInks[platform::underlying(ink)];
  if (background != kDefaultBackground) style.backgroundColor = backgroundColor(background);
  if (isItalic) style.fontStyle = FontStyle::Italic;
  if (isUnderlined) style.decoration = kUnderline;
  return style;
}

CaptionText textOf(const Cell* first, const Cell* last) {
  CaptionText text;
  std::string run;
  for (const Cell* cell = first; cell != last; ++cell) {
    platform::appendCodePoint(run, cell->isBlank() ? U' ' : cell->character);
    // The test for the last cell comes first, so that `cell[1]` is not read beyond the range.
    if (cell + 1 != last && cell[1].pen == cell->pen) continue;
    text.append(run, cell->pen.style());
    run.clear();
  }
  return text;
}

char32_t basicCharacter(uint8_t byte) {
  return byte < ' ' ? 0 : kBasic[(byte & 0x7F) - ' '];
}

char32_t twoByteCharacter(Code code) {
  if ((code & 0xFFF0) == kSpecialCodes) return kSpecial[code & 0xF];
  // The mask admits first bytes 0x12 and 0x13, each with 32 characters: 0x1325 is entry 32 + 5, Ò.
  if ((code & 0xFEE0) == kExtendedCodes) return kExtended[(code >> 8 & 1) * 32 + (code & 0x1F)];
  return 0;
}

Spelling spell(char32_t character) {
  // Holds for characters that keep their ASCII place. '*' does not, and goes on to the extended
  // ones, as '.' with code 0x1228. Zero is excluded because `basicCharacter` answers 0 for it too.
  if (character < 0x80 && character != 0 && basicCharacter(character) == character) {
    return {static_cast<uint8_t>(character)};
  }
  if (const size_t at = kBasic.find(character); at != kBasic.npos) {
    return {static_cast<uint8_t>(' ' + at)};
  }
  if (const size_t at = kSpecial.find(character); at != kSpecial.npos) {
    return {0, static_cast<Code>(kSpecialCodes + at)};
  }
  if (const size_t at = kExtended.find(character); at != kExtended.npos) {
    return {static_cast<uint8_t>(kStandIns[at]),
            static_cast<Code>(kExtendedCodes + (at / 32 << 8) + at % 32)};
  }
  const size_t at = kVariants.find(character);
  // Each entry of `kVariantOf` is in a table searched above, so this recurs only once.
  return at == kVariants.npos ? Spelling() : spell(kVariantOf[at]);
}

Code preambleCode(int32_t row) {
  return kPreambleCodes[std::clamp(row, 1, kRows) - 1];
}

int32_t rowOfPreamble(Code code) {
  // The low five bits hold indent or ink and underline, so they are masked off: 0x1474 becomes
  // 0x1460, row 15.
  const auto found = std::ranges::find(kPreambleCodes, code & 0xFFE0);
  return found == std::end(kPreambleCodes) ? 0 : static_cast<int32_t>(found - kPreambleCodes) + 1;
}

}  // namespace brisal::cea608
