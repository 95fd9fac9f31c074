/*
 * Reads and writes the styled text of a caption. The readers look straight at content_, while the
 * setters build a new text or restyle a copy and hand it to setAttributedString, the one place
 * here that edits the caption. The methods with an index or a range work on parts and the KR ones
 * on the whole text, where a question about one style gets a fallback answer if the runs differ.
 */
#include <algorithm>

#include <tramoui/captions/caption_change.h>
#include <tramoui/captions/character_set.h>

namespace tramoui {

using namespace platform;

namespace {

using brisal::CaptionText;
using brisal::FontStyle;
using brisal::FontWeight;
using brisal::TextStyle;

constexpr TextRange kWholeText{0, SIZE_MAX};

// What `read` answers for every run; nothing where they differ, or there is none.
template <class Read>
auto commonValue(const CaptionText& text, const Read& read) {
  using Common = std::optional<std::decay_t<std::invoke_result_t<Read, const TextStyle&>>>;
  // Where the attribute is itself optional the result nests: the outer level is empty for mixed
  // runs or no text, the inner one for runs that all lack the attribute.
  if (text.empty()) return Common();
  const auto first = std::invoke(read, text.runs().front().style);
  const bool isCommon = std::ranges::all_of(
      text.runs(), [&](const auto& run) { return std::invoke(read, run.style) == first; });
  return isCommon ? Common(std::in_place, first) : Common();
}

std::optional<Color> withAlpha(std::optional<Color> color, double alpha) {
  if (color) color->alpha = alpha;
  return color;
}

// Ruby is not carried, and a weight other than bold or a slant other than italic is not told
// apart. styleOf rebuilds from these same fields, so a text that goes out and back keeps no more
// than they hold.
TextAttributes attributesOf(const TextStyle& style) {
  return {.font = {.isBold = style.fontWeight == FontWeight::Bold,
                   .isItalic = style.fontStyle == FontStyle::Italic},
          .foregroundColor = style.textColor,
          .backgroundColor = style.backgroundColor,
          .isUnderlined = (style.decoration & brisal::kUnderline) != 0,
          .isStruckThrough = (style.decoration & brisal::kStrikethrough) != 0};
}

TextStyle styleOf(const TextAttributes& attributes) {
  TextStyle style{attributes.foregroundColor, attributes.backgroundColor};
  if (attributes.font.isBold) style.fontWeight = FontWeight::Bold;
  if (attributes.font.isItalic) style.fontStyle = FontStyle::Italic;
  if (attributes.isUnderlined) style.decoration |= brisal::kUnderline;
  if (attributes.isStruckThrough) style.decoration |= brisal::kStrikethrough;
  return style;
}

}  // namespace

void BZCaption::describeText(ClassBuilder<BZCaption>& table) {
  // A change of "attributedString" also counts as a change of the four keys that affectedBy lists.
  // The three colour keys are announced by their own setters.
  table.property("text", &Self::text)
      .property("attributedString", &Self::attributedString, &Self::setAttributedString)
      .property("hasRuby", &Self::hasRuby)
      .property("KRAttributedString", &Self::KRAttributedString, &Self::setKRAttributedString)
      .validator("KRAttributedString", &Self::validateKRAttributedString)
      .property("KRTrimmedText", &Self::KRTrimmedText)
      .property("KRHasRubyText", &Self::KRHasRubyText)
      .property("KRIsTextBold", &Self::KRIsTextBold)
      .property("KRIsTextItalic", &Self::KRIsTextItalic)
      .property("KRIsTextUnderlined", &Self::KRIsTextUnderlined)
      .property("KRTextColor", &Self::KRTextColor, &Self::setKRTextColor)
      .property("KRBackgroundColor", &Self::KRBackgroundColor, &Self::setKRBackgroundColor)
      .property("KRBackgroundColorAlphaComponent", &Self::KRBackgroundColorAlphaComponent,
                &Self::setKRBackgroundColorAlphaComponent)
      .affectedBy({"text", "hasRuby", "KRAttributedString", "KRTrimmedText"}, {"attributedString"});
}

void BZCaption::setAttributedString(CaptionText text) {
  // The aspect tells the set that the text changes, so it clears its URL and posts under
  // "KRAttributedString".
  edit(CaptionAspect::Text, [&](brisal::Caption& caption) { caption.text = std::move(text); });
}

bool BZCaption::hasRuby() const {
  return std::ranges::any_of(content_->text.runs(),
                             [](const auto& run) { return !run.style.ruby.empty(); });
}

template <class Attribute>
void BZCaption::setStyle(Attribute TextStyle::*attribute, const Attribute& value, TextRange range) {
  // Works on a copy, so that the caption changes in one edit however many runs the range covers.
  CaptionText text = attributedString();
  text.restyle(range, [&](TextStyle& style) { style.*attribute = value; });
  setAttributedString(std::move(text));
}

std::optional<Color> BZCaption::copyTextColorAtIndex(size_t index, TextRange* range) const {
  return content_->text.attributeAt(&TextStyle::textColor, index, range);
}

void BZCaption::setTextColor(const std::optional<Color>& color, TextRange range) {
  setStyle(&TextStyle::textColor, color, range);
}

std::optional<Color> BZCaption::copyBackgroundColorAtIndex(size_t index, TextRange* range) const {
  return content_->text.attributeAt(&TextStyle::backgroundColor, index, range);
}

void BZCaption::setBackgroundColor(const std::optional<Color>& color, TextRange range) {
  setStyle(&TextStyle::backgroundColor, color, range);
}

FontWeight BZCaption::fontWeightAtIndex(size_t index, TextRange* range) const {
  return content_->text.attributeAt(&TextStyle::fontWeight, index, range);
}

void BZCaption::setFontWeight(FontWeight weight, TextRange range) {
  setStyle(&TextStyle::fontWeight, weight, range);
}

FontStyle BZCaption::fontStyleAtIndex(size_t index, TextRange* range) const {
  return content_->text.attributeAt(&TextStyle::fontStyle, index, range);
}

void BZCaption::setFontStyle(FontStyle style, TextRange range) {
  setStyle(&TextStyle::fontStyle, style, range);
}

uint32_t BZCaption::fontDecorationAtIndex(size_t index, TextRange* range) const {
  return content_->text.attributeAt(&TextStyle::decoration, index, range);
}

void BZCaption::setFontDecoration(uint32_t decoration, TextRange range) {
  setStyle(&TextStyle::decoration, decoration, range);
}

AttributedString BZCaption::KRAttributedString() const {
  AttributedString text;
  for (const auto& run : content_->text.runs()) text.append(run.text, attributesOf(run.style));
  return text;
}

void BZCaption::setKRAttributedString(const AttributedString& text) {
  CaptionText styled;
  for (const auto& run : text.runs()) styled.append(run.text, styleOf(run.style));
  setAttributedString(std::move(styled));
}

bool BZCaption::validateKRAttributedString(std::optional<AttributedString>& text, Error*) const {
  // Null becomes an empty text; no value is refused.
  if (!text) text.emplace();
  return true;
}

std::string BZCaption::KRTrimmedText() const {
  std::string whole = text();
  // The right end goes first. For a text of blanks find_last_not_of gives npos, npos + 1 is 0, and
  // everything is erased. Line breaks go last and nothing takes their place: "Hi" and "you" on two
  // lines give "Hiyou".
  whole.erase(whole.find_last_not_of(" \t") + 1).erase(0, whole.find_first_not_of(" \t"));
  return CharacterSet::newlineCharacterSet().removedFrom(whole);
}

bool BZCaption::KRIsTextBold() const {
  // An empty optional equals no weight, so mixed text and no text both answer false.
  return commonValue(content_->text, &TextStyle::fontWeight) == FontWeight::Bold;
}

void BZCaption::KRSetFontWeight(FontWeight weight) {
  setFontWeight(weight, kWholeText);
}

bool BZCaption::KRIsTextItalic() const {
  return commonValue(content_->text, &TextStyle::fontStyle) == FontStyle::Italic;
}

void BZCaption::KRSetFontStyle(FontStyle style) {
  setFontStyle(style, kWholeText);
}

bool BZCaption::KRIsTextUnderlined() const {
  // The whole mask is compared, so a text that is struck through as well answers false.
  return commonValue(content_->text, &TextStyle::decoration) == brisal::kUnderline;
}

void BZCaption::KRSetDecoration(uint32_t decoration) {
  setFontDecoration(decoration, kWholeText);
}

std::optional<Color> BZCaption::KRTextColor() const {
  // Mixed colours, no colour and no text all come out as nothing.
  return commonValue(content_->text, &TextStyle::textColor).value_or(std::nullopt);
}

void BZCaption::setKRTextColor(const std::optional<Color>& color) {
  const auto change = changing("KRTextColor");
  setTextColor(color, kWholeText);
}

std::optional<Color> BZCaption::KRBackgroundColor() const {
  // Alpha is levelled before the runs are compared, so red at 0.5 beside red at 1 still reads as
  // one colour, opaque red.
  const auto opaque = [](const TextStyle& style) { return withAlpha(style.backgroundColor, 1); };
  return commonValue(content_->text, opaque).value_or(std::nullopt);
}

void BZCaption::setKRBackgroundColor(const std::optional<Color>& color) {
  const auto change = changing("KRBackgroundColor");
  CaptionText text = attributedString();
  text.restyle(kWholeText, [&](TextStyle& style) {
    // Each run keeps its own alpha, and the alpha of `color` is ignored. A run that had no
    // background takes the alpha of a default Color. Nothing as `color` removes the background,
    // and its alpha with it.
    style.backgroundColor = withAlpha(color, style.backgroundColor.value_or(Color()).alpha);
  });
  setAttributedString(std::move(text));
}

double BZCaption::KRBackgroundColorAlphaComponent() const {
  const auto alpha = [](const TextStyle& style) {
    // -1 marks a run without a background, and the same number is the answer for mixed alphas and
    // for no text.
    return style.backgroundColor ? style.backgroundColor->alpha : -1;
  };
  return commonValue(content_->text, alpha).value_or(-1);
}

void BZCaption::setKRBackgroundColorAlphaComponent(double alpha) {
  const auto change = changing("KRBackgroundColorAlphaComponent");
  CaptionText text = attributedString();
  text.restyle(kWholeText, [&](TextStyle& style) {
    // A run without a background stays without one, whatever the alpha.
    style.backgroundColor = withAlpha(style.backgroundColor, alpha);
  });
  setAttributedString(std::move(text));
}

}  // namespace tramoui
