/*
 * Derives the caption to show on screen from a stored one and keeps the result. Text placed by
 * cells goes through the CEA-608 conformer, text in a vertical region is replaced character by
 * character from the form tables, and other captions keep their text. KRDisplayCaption derives
 * only when nothing is kept, so a change that alters the shown text has to clear the kept caption
 * through `_setKRDisplayCaption(nullptr)`.
 */
#include <tramoui/captions/caption.h>
#include <tramoui/engine/brisal/cea608/channel.h>

namespace tramoui {

using namespace platform;

namespace {

using brisal::CaptionText;

// What a character becomes in vertical text. The first entry that fits holds.

constexpr std::pair<char32_t, std::u32string_view> kSingleForms[] = {
    {U'\'', U""},          {0x2E3A, U"\u2014\u2014"}, {0x2E3B, U"\u2014\u2014\u2014"},
    {0xFF9E, U"\t\u3099"}, {0xFF9F, U"\t\u309A"},
};

// Paired by position, so both strings of a row need the same length: `[` at index 2 on the left
// becomes U+FE47 at index 2 on the right.
constexpr std::pair<std::u32string_view, std::u32string_view> kListedForms[] = {
    {U"()[]{}_", U"\uFE35\uFE36\uFE47\uFE48\uFE37\uFE38\uFE33"},
    {U"¢£¥¦¬¯₩", U"\uFFE0\uFFE1\uFFE5\uFFE4\uFFE2\uFFE3\uFFE6"},
    {U"\u2013\u2014\u2015\u2025\u203E", U"\uFE32\uFE31\uFE31\uFE30\uFE49"},
    {U"\u201C\u201D\u2985\u2986", U"\u301D\u301F\uFF5F\uFF60"},
    {U"〈〉《》「」『』【】〔〕\uFE51",
     U"\uFE3F\uFE40\uFE3D\uFE3E\uFE41\uFE42\uFE43\uFE44\uFE3B\uFE3C\uFE39\uFE3A\uFE45"},
    {U"\uFF61\uFF62\uFF63\uFF64\uFF65", U"\u3002\uFE41\uFE42\u3001\u30FB"},
    {U"ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁ", U"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチ"},
    {U"ﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝ", U"ツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン"},
    {U"\uFFE8\uFFE9\uFFEA\uFFEB\uFFEC\uFFED\uFFEE", U"\u2502\u2190\u2191\u2192\u2193\u25A0\u25CB"},
};

// A range whose forms follow in the same order. `A` is 0x41, 7 after 0x3A, and becomes 0xFF1A + 7
// = 0xFF21.
struct ShiftedForms {
  char32_t first;
  char32_t last;
  char32_t firstForm;
};

// ASCII without its digits, then halfwidth hangul.
constexpr ShiftedForms kShiftedForms[] = {
    {0x21, 0x2F, 0xFF01},     {0x3A, 0x7E, 0xFF1A},     {0xFFA0, 0xFFA0, 0x3164},
    {0xFFA1, 0xFFBE, 0x3131}, {0xFFC2, 0xFFC7, 0x314F}, {0xFFCA, 0xFFCF, 0x3155},
    {0xFFD2, 0xFFD7, 0x315B}, {0xFFDA, 0xFFDC, 0x3161},
};

std::u32string verticalForm(char32_t character) {
  for (const auto& [plain, form] : kSingleForms) {
    if (character == plain) return std::u32string(form);
  }
  // These come before the ranges because the ranges overlap them: `(` would otherwise become
  // 0xFF08 instead of U+FE35.
  for (const auto& [plain, forms] : kListedForms) {
    if (const size_t at = plain.find(character); at != plain.npos) return {forms[at]};
  }
  for (const auto& [first, last, firstForm] : kShiftedForms) {
    if (character >= first && character <= last) return {firstForm + (character - first)};
  }
  // ASCII digits end up here and stay as they are.
  return {character};
}

CaptionText verticalText(const CaptionText& text) {
  CaptionText vertical;
  for (const CaptionText::Run& run : text.runs()) {
    std::string forms;
    for (const char32_t character : codePoints(run.text)) {
      for (const char32_t form : verticalForm(character)) appendCodePoint(forms, form);
    }
    vertical.append(forms, run.style);
  }
  return vertical;
}

CaptionText conformedText(const brisal::Caption& caption) {
  Error error;
  if (auto conformed = brisal::cea608::conform(caption, &error)) return std::move(*conformed);
  logFormat("[AVCaptionFormatConformer conformedCaptionForCaption:error:] returned an error: %@",
            error.description());
  return caption.text;
}

}  // namespace

BZCaption::Ref BZCaption::KRDisplayCaption() {
  if (Ref kept = keptDisplayCaption()) return kept;
  // The caption itself is returned without being kept, so the question is asked again next time.
  if (!KRHasCellXY() && !KRHasVelnoriTTRegion()) return retain(this);

  brisal::Caption shown = *content_;
  if (KRHasCellXY()) {
    shown.text = conformedText(shown);
  } else if (shown.region.isVertical()) {
    shown.text = verticalText(shown.text);
  }
  return displayCaption_ = initWithContent(std::move(shown));
}

// Null leaves nothing kept, and the next KRDisplayCaption derives the caption anew.
void BZCaption::setKRDisplayCaption(const Ref& caption) {
  const auto change = changing("KRDisplayCaption");
  _setKRDisplayCaption(caption ? caption->mutableCopy() : nullptr);
}

// The copy of the caption itself is put off until it is first asked for. Storing it clears the
// flag, because the copy is another object.
BZCaption::Ref BZCaption::keptDisplayCaption() {
  if (isDisplayedAsItIs_) _setKRDisplayCaption(mutableCopy());
  return displayCaption_;
}

// A caption that owned itself would never be freed, so a flag stands for that case.
void BZCaption::_setKRDisplayCaption(Ref caption) {
  isDisplayedAsItIs_ = caption.get() == this;
  displayCaption_ = isDisplayedAsItIs_ ? nullptr : std::move(caption);
}

}  // namespace tramoui
