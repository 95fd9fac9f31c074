#pragma once

#include <functional>
#include <utility>

#include <tramoui/platform/error.h>

namespace tramoui::platform {

/// An XML element with all that it holds. A child without a name is a run of text.
class XMLElement {
 public:
  using Attribute = std::pair<std::string, std::string>;

  enum class Layout { Compact, Indented };
  /// Whether white space between the children of an element that holds no other text is kept.
  enum class WhiteSpace { Drop, Keep };

  static constexpr int kMaxDepth = 256;

  /// The root element of a UTF-8 document. Names keep their prefixes; comments, processing
  /// instructions and document types are passed over. The error names the line at fault.
  static std::optional<XMLElement> parse(std::string_view document, Error* error = nullptr,
                                         WhiteSpace whiteSpace = WhiteSpace::Drop);
  /// The same in the document's own buffer, which the longest run of text then keeps: a long text
  /// is never held twice. Nothing for a damaged document, of which `parse` tells what is wrong.
  static std::optional<XMLElement> parseInPlace(std::string document,
                                                WhiteSpace whiteSpace = WhiteSpace::Drop);

  using Visitor = std::function<void(const XMLElement&)>;
  /// Hands the root's children that are called `itemName` to `visit`, one at a time, and leaves
  /// them out of the answer: a long list is never held as a tree.
  static std::optional<XMLElement> parseList(std::string_view document, std::string_view itemName,
                                             const Visitor& visit, Error* error = nullptr);

  XMLElement() = default;
  explicit XMLElement(std::string_view name) : name_(name) {}

  const std::string& name() const { return name_; }
  void setName(std::string_view name) { name_ = name; }
  /// The name without its namespace prefix.
  std::string_view localName() const;
  bool isText() const { return name_.empty(); }

  const std::vector<Attribute>& attributes() const { return attributes_; }
  /// Null when absent.
  const std::string* attribute(std::string_view name) const;
  XMLElement& setAttribute(std::string_view name, std::string value);
  void removeAttribute(std::string_view name);
  void reserveAttributes(size_t count) { attributes_.reserve(count); }

  const std::vector<XMLElement>& children() const { return children_; }
  std::vector<XMLElement>& children() { return children_; }
  /// The first child of that name; null when there is none.
  const XMLElement* child(std::string_view name) const;
  XMLElement* child(std::string_view name);
  std::vector<const XMLElement*> childrenNamed(std::string_view name) const;
  /// The answer is good until the next change of this element's children.
  XMLElement& addChild(XMLElement child);
  XMLElement& addChild(std::string_view name) { return addChild(XMLElement(name)); }
  void removeChildren(std::string_view name);

  /// The text directly inside the element, or that of a run of text.
  std::string text() const;
  /// The same, which it moves out of the element where it is one run.
  std::string takeText();
  XMLElement& addText(std::string text);

  /// Other characters than ASCII are written as references. There is no XML declaration.
  std::string toString(Layout layout = Layout::Compact) const;
  /// Appends the text of `toString(layout)`, without its last line break, as that of an element
  /// indented by `indentation` spaces.
  void appendTo(std::string& out, Layout layout = Layout::Compact, int indentation = 0) const;
  /// Hands the text of `toString()` to `out` in pieces, with the elements that `more` makes, one
  /// at a time until it answers nothing, as further children after the first `position`: a long
  /// list is never held whole. Answers false once `out` takes no more.
  bool writeTo(const ByteSink& out, size_t position,
               const std::function<std::optional<XMLElement>()>& more) const;

  bool operator==(const XMLElement&) const;

 private:
  void write(std::string& out, int indentation) const;
  void writeStart(std::string& out) const;
  /// The first run of text without any, which only a parse in place leaves.
  XMLElement* emptyRun();

  std::string name_;
  std::string text_;
  std::vector<Attribute> attributes_;
  std::vector<XMLElement> children_;
};

inline constexpr char kXMLDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

/// Appends `text` as the character data of an element, as `XMLElement` writes it.
void appendXMLText(std::string& out, std::string_view text);

}  // namespace tramoui::platform
