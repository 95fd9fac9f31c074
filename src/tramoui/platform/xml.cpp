/*
 * Reads XML through pugixml into a tree of elements and writes such trees back as ASCII text. In
 * the reading functions a parsed tree passes through `findRoot`, which insists on a single root,
 * and then `convert`, which copies it under limits on depth and attributes. Two readers save
 * memory: one reuses the input buffer for the longest text, the other handles list items one at a
 * time. Writing shares one escaping routine, whether the output is a string or pieces passed to a
 * sink.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#include <pugixml.hpp>

#include <tramoui/platform/format.h>
#include <tramoui/platform/xml.h>

namespace tramoui::platform {
namespace {

// Differs from 0, which is the indentation of an outermost element in the indented layout.
constexpr int kNoIndentation = -1;
// `setAttribute` searches the attributes already present, so the work grows with the square of
// their number; this bounds it.
constexpr size_t kMaxAttributes = 512;

bool holdsText(pugi::xml_node node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// Only plain text can be blank: a CDATA section counts as content even if it holds nothing but
// spaces.
bool isBlank(pugi::xml_node node) {
  return node.type() == pugi::node_pcdata && trimmed(node.value()).empty();
}

// White space is kept at this stage because `convert` decides which blanks matter. With
// `parse_fragment`, text outside the root stays in the tree, where `findRoot` can refuse it.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment;

// Answers the node that goes beyond the limits, if any. The run of text of `kept` is left empty,
// to be filled in afterwards: no other run is.
pugi::xml_node convert(pugi::xml_node node, XMLElement& element, XMLElement::WhiteSpace whiteSpace,
                       int depth, pugi::xml_node kept = {}) {
  // Checked before descending, so the recursion stays bounded however deep the document is.
  if (depth > XMLElement::kMaxDepth) return node;
  const size_t attributes = std::distance(node.attributes_begin(), node.attributes_end());
  if (attributes > kMaxAttributes) return node;
  element.reserveAttributes(attributes);
  for (const pugi::xml_attribute attribute : node.attributes()) {
    // If a name occurs twice, the last value wins but stays in the place of the first.
    element.setAttribute(attribute.name(), attribute.value());
  }

  // The first pass over the children decides about blanks before any is copied. They are kept on
  // request or beside other text, as in "x <b/> <c/>"; blanks that only separate elements are
  // dropped.
  size_t elements = 0;
  bool keepsBlanks = whiteSpace == XMLElement::WhiteSpace::Keep;
  for (const pugi::xml_node child : node) {
    elements += child.type() == pugi::node_element;
    keepsBlanks = keepsBlanks || (holdsText(child) && !isBlank(child));
  }
  element.children().reserve(elements);
  for (const pugi::xml_node child : node) {
    if (child.type() == pugi::node_element) {
      const auto excess =
          convert(child, element.addChild(child.name()), whiteSpace, depth + 1, kept);
      if (excess) return excess;
    } else if (holdsText(child) && (keepsBlanks || elements == 0)) {
      // `addText` adds nothing for an empty text, so the run left empty here is the only one, and
      // `emptyRun` can find it later.
      child == kept ? element.children().emplace_back() : element.addText(child.value());
    }
  }
  return {};
}

// The root element of a parsed document, or what is wrong with it and where.
struct Root {
  pugi::xml_node node;
  std::string_view problem;
  ptrdiff_t offset = 0;
};

// Turns a parser error into a problem with its offset, then looks at the top level itself: blanks
// are skipped, while text or a second element is refused. Comments and declarations are not in the
// tree, since the parse options leave them out.
Root findRoot(const pugi::xml_document& tree, const pugi::xml_parse_result& result) {
  if (!result) return {{}, result.description(), result.offset};
  pugi::xml_node root;
  for (const pugi::xml_node node : tree) {
    if (isBlank(node)) continue;
    if (root || holdsText(node))
      return {{}, "Content outside the root element", node.offset_debug()};
    root = node;
  }
  if (!root) return {{}, "No root element", 0};
  return {root};
}

constexpr std::string_view kTooDeep = "An element lies too deep or has too many attributes";

// `convertRoot` answers as `convert` does. `document` may be a piece of `whole`, at the offsets
// that `place` gives.
template <class Converter, class Place = std::identity>
std::optional<XMLElement> parseDocument(std::string_view document, Error* error,
                                        const Converter& convertRoot, std::string_view whole = {},
                                        const Place& place = {}) {
  const auto refuse = [&](std::string_view problem, ptrdiff_t offset) {
    const std::string_view text = whole.empty() ? document : whole;
    const auto line = std::ranges::count(text.substr(0, place(size_t(offset))), '\n') + 1;
    fail(error, malformedData(formatString("The XML is damaged in line %d: %@.", line, problem)));
    return std::nullopt;
  };

  pugi::xml_document tree;
  // `load_buffer` works on a copy, so the caller's text stays unchanged for counting lines. The
  // encoding is fixed, so the parser does not guess it.
  const Root root = findRoot(
      tree, tree.load_buffer(document.data(), document.size(), kParseOptions, pugi::encoding_utf8));
  if (!root.node) return refuse(root.problem, root.offset);
  XMLElement element(root.node.name());
  if (const auto excess = convertRoot(root.node, element)) {
    return refuse(kTooDeep, excess.offset_debug());
  }
  return element;
}

using Span = std::pair<size_t, size_t>;

// Where each child of the root called `itemName` lies in `document`, found by reading its markup
// alone. Nothing for a document that this plain reading does not cover, such as one with a
// document type, or whose markup is plainly broken: the whole parse handles those.
std::optional<std::vector<Span>> findItems(std::string_view document, std::string_view itemName) {
  const auto skipTo = [&](size_t from, std::string_view end) {
    // Answers the position after `end`, or `npos` if it is missing, which ends the search after
    // the branches below.
    const size_t found = document.find(end, from);
    return found == document.npos ? found : found + end.size();
  };
  std::vector<Span> items;
  size_t itemStart = document.npos;
  int depth = 0;
  bool hasRoot = false;
  for (size_t at = document.find('<'); at != document.npos; at = document.find('<', at)) {
    const std::string_view rest = document.substr(at);
    if (rest.starts_with("<!--")) {
      at = skipTo(at + 4, "-->");
    } else if (rest.starts_with("<![CDATA[") && depth > 0) {
      at = skipTo(at + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      at = skipTo(at + 2, "?>");
    } else if (rest.starts_with("<!")) {
      return std::nullopt;
    } else if (rest.starts_with("</")) {
      at = skipTo(at, ">");
      if (at == document.npos || --depth < 0) return std::nullopt;
      // Back at depth 1, the element just closed was a child of the root; `itemStart` is set only
      // if it had the wanted name. A nested element of that name does not count.
      if (depth == 1 && itemStart != document.npos) {
        items.emplace_back(itemStart, at);
        itemStart = document.npos;
      }
    } else {
      const size_t nameEnd = document.find_first_of(" \t\r\n/>", at + 1);
      // Gives up on a tag without a name or on a second root element.
      if (nameEnd == at + 1 || nameEnd == document.npos || (depth == 0 && hasRoot)) {
        return std::nullopt;
      }
      // Up to the '>' outside the quoted values, which may hold one.
      size_t end = document.find_first_of("\"'>", nameEnd);
      while (end != document.npos && document[end] != '>') {
        const size_t quoteEnd = document.find(document[end], end + 1);
        end = quoteEnd == document.npos ? quoteEnd : document.find_first_of("\"'>", quoteEnd + 1);
      }
      if (end == document.npos) return std::nullopt;
      // The character before '>' tells an empty element, which is complete at once and leaves the
      // depth as it was.
      const bool isEmpty = document[end - 1] == '/';
      const bool isItem = depth == 1 && rest.substr(1, nameEnd - at - 1) == itemName;
      if (isItem) itemStart = at;
      if (isItem && isEmpty) {
        items.emplace_back(at, end + 1);
        itemStart = document.npos;
      }
      hasRoot = true;
      depth += isEmpty ? 0 : 1;
      at = end + 1;
    }
    if (at == document.npos) return std::nullopt;
  }
  if (depth != 0 || !hasRoot) return std::nullopt;
  return items;
}

// Without recursion, which a deep document would take too far.
pugi::xml_node longestRunOfText(pugi::xml_node root) {
  pugi::xml_node longest;
  size_t longestSize = 0;
  for (pugi::xml_node node = root; node;) {
    if (holdsText(node)) {
      const size_t size = std::strlen(node.value());
      if (size > longestSize) longest = node, longestSize = size;
    }
    // Goes down first; from a leaf it climbs until a node has a next sibling, and it ends on
    // reaching the root again.
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && node != root && !node.next_sibling()) node = node.parent();
    node = node == root ? pugi::xml_node() : node.next_sibling();
  }
  return longest;
}

using ByteSet = std::array<bool, 256>;

// Marks the bytes that may be copied unchanged. The four markup characters are excluded first, so
// `added` can let one back in, as text does with the double quote.
constexpr ByteSet printableASCIIWith(std::string_view added) {
  ByteSet bytes{};
  for (char c = ' '; c <= '~'; ++c) bytes[c] = c != '&' && c != '<' && c != '>' && c != '"';
  for (const char c : added) bytes[c] = true;
  return bytes;
}

// Newlines and tabs are not plain here, since a parser would read them as spaces in an attribute.
// They are written as "&#10;" and "&#9;".
constexpr ByteSet kPlainInAttribute = printableASCIIWith("");
constexpr ByteSet kPlainInText = printableASCIIWith("\"\n\t");

// Copies plain stretches in one go and handles the characters between them one by one. Code points
// without a name here become numeric references, so "é" is written as "&#233;" and the output
// stays ASCII.
void appendEscaped(std::string& out, std::string_view text, const ByteSet& plainBytes) {
  // Taking the byte as unsigned keeps the index between 0 and 255 where `char` is signed.
  const auto isPlain = [&](uint8_t byte) { return plainBytes[byte]; };
  while (!text.empty()) {
    const size_t plain = std::ranges::find_if_not(text, isPlain) - text.begin();
    out += text.substr(0, plain);
    text.remove_prefix(plain);
    if (text.empty()) break;
    switch (const char32_t codePoint = takeCodePoint(text)) {
      // A zero code point is dropped: nothing is written for it.
      case 0: break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.append("&#").append(std::to_string(uint32_t{codePoint})) += ';';
    }
  }
}

}  // namespace

std::optional<XMLElement> XMLElement::parse(std::string_view document, Error* error,
                                            WhiteSpace whiteSpace) {
  return parseDocument(document, error, [&](pugi::xml_node root, XMLElement& element) {
    return convert(root, element, whiteSpace, 1);
  });
}

// Takes the document by value because the parser overwrites it. The longest run of text ends up in
// that same buffer instead of a second one, which matters when one text makes up most of the
// document. The reason for a failure is not given.
std::optional<XMLElement> XMLElement::parseInPlace(std::string document, WhiteSpace whiteSpace) {
  pugi::xml_document tree;
  const Root root = findRoot(tree, tree.load_buffer_inplace(document.data(), document.size(),
                                                            kParseOptions, pugi::encoding_utf8));
  if (!root.node) return std::nullopt;
  const pugi::xml_node longest = longestRunOfText(root.node);
  XMLElement element(root.node.name());
  if (convert(root.node, element, whiteSpace, 1, longest)) return std::nullopt;
  // The run lies inside the buffer, which it now takes over.
  if (XMLElement* run = element.emptyRun()) {
    const std::string_view text = longest.value();
    // Source and target lie in the same buffer and may overlap, which `memcpy` does not allow. The
    // other texts were already copied by `convert`, so overwriting them does no harm.
    std::memmove(document.data(), text.data(), text.size());
    document.resize(text.size());
    run->text_ = std::move(document);
  }
  return element;
}

// Searches depth first, in the order of the document. The recursion is bounded by the depth that
// `convert` accepted.
XMLElement* XMLElement::emptyRun() {
  for (XMLElement& child : children_) {
    if (child.isText() && child.text_.empty()) return &child;
    if (XMLElement* found = child.emptyRun()) return found;
  }
  return nullptr;
}

std::optional<XMLElement> XMLElement::parseList(std::string_view document,
                                                std::string_view itemName, const Visitor& visit,
                                                Error* error) {
  // Each item is parsed by itself, and then the rest: the tree of the whole is never built.
  if (const auto items = findItems(document, itemName)) {
    std::string rest;
    std::vector<Span> cuts;  // Where each item was in `document` and would be in `rest`.
    size_t at = 0;
    for (const auto& [start, end] : *items) {
      rest.append(document.substr(at, start - at));
      cuts.emplace_back(rest.size(), end - start);
      at = end;
    }
    rest.append(document.substr(at));
    const auto inDocument = [&](size_t offset) {
      for (const auto& [place, length] : cuts) offset += place <= offset ? length : 0;
      return offset;
    };
    const auto convertRest = [&](pugi::xml_node root, XMLElement& element) {
      return convert(root, element, WhiteSpace::Drop, 1);
    };
    // The rest is parsed before any item is visited, so damage outside the items is found without
    // a single visit. A damaged item ends the list later, when `visit` has already seen the ones
    // before it; a caller must be ready to discard them.
    auto element = parseDocument(rest, error, convertRest, document, inDocument);
    for (size_t index = 0; element && index < items->size(); ++index) {
      // Not a structured binding, which clang 14 cannot capture.
      const size_t start = (*items)[index].first;
      const auto item = parseDocument(
          document.substr(start, (*items)[index].second - start), error,
          [&](pugi::xml_node root, XMLElement& item) {
            // An item is a child of the root, so it starts at depth 2 and meets the same depth
            // limit as in a whole parse.
            return convert(root, item, WhiteSpace::Drop, 2);
          },
          document, [&](size_t offset) { return start + offset; });
      if (!item) return std::nullopt;
      visit(*item);
    }
    return element;
  }

  const std::string name(itemName);
  return parseDocument(document, error, [&](pugi::xml_node root, XMLElement& element) {
    for (pugi::xml_node node = root.child(name.c_str()); node;) {
      XMLElement item(name);
      if (const auto excess = convert(node, item, WhiteSpace::Drop, 2)) return excess;
      visit(item);
      // `std::exchange` moves `node` to the next item before the current one is removed, since a
      // removed node has no sibling to ask for. Removing it frees its part of the tree and keeps
      // it out of the final conversion.
      root.remove_child(std::exchange(node, node.next_sibling(name.c_str())));
    }
    // Only what is left after the items goes into the result. Exceeding a limit here still fails
    // the whole call, although the items have been visited.
    return convert(root, element, WhiteSpace::Drop, 1);
  });
}

std::string_view XMLElement::localName() const {
  // Without a colon `find` gives `npos`, and adding 1 wraps to 0, so the whole name is returned:
  // "a:b" gives "b", and "b" stays "b".
  return std::string_view(name_).substr(name_.find(':') + 1);
}

const std::string* XMLElement::attribute(std::string_view name) const {
  for (const Attribute& attribute : attributes_) {
    if (attribute.first == name) return &attribute.second;
  }
  return nullptr;
}

XMLElement& XMLElement::setAttribute(std::string_view name, std::string value) {
  if (const std::string* known = attribute(name)) {
    // The cast is sound because this element is not constant; only the shared lookup returns a
    // constant pointer. A changed attribute keeps its position.
    const_cast<std::string&>(*known) = std::move(value);
  } else {
    attributes_.emplace_back(name, std::move(value));
  }
  return *this;
}

void XMLElement::removeAttribute(std::string_view name) {
  std::erase_if(attributes_, [&](const Attribute& attribute) { return attribute.first == name; });
}

const XMLElement* XMLElement::child(std::string_view name) const {
  const auto found = std::ranges::find(children_, name, &XMLElement::name_);
  return found == children_.end() ? nullptr : &*found;
}

XMLElement* XMLElement::child(std::string_view name) {
  return const_cast<XMLElement*>(std::as_const(*this).child(name));
}

std::vector<const XMLElement*> XMLElement::childrenNamed(std::string_view name) const {
  std::vector<const XMLElement*> found;
  for (const XMLElement& child : children_) {
    if (child.name_ == name) found.push_back(&child);
  }
  return found;
}

XMLElement& XMLElement::addChild(XMLElement child) {
  // The reference is meant for immediate use: a later addition may move the children.
  return children_.emplace_back(std::move(child));
}

void XMLElement::removeChildren(std::string_view name) {
  std::erase_if(children_, [&](const XMLElement& child) { return child.name_ == name; });
}

// Takes in the direct runs only: for an element holding "x", a child with "y" and then "z", the
// result is "xz".
std::string XMLElement::text() const {
  std::string text = text_;
  for (const XMLElement& child : children_) text += child.text_;
  return text;
}

// In the usual case of a single run the string is moved out, leaving that child empty; otherwise a
// copy is made and the element stays as it was.
std::string XMLElement::takeText() {
  if (text_.empty() && children_.size() == 1) return std::move(children_.front().text_);
  return text();
}

XMLElement& XMLElement::addText(std::string text) {
  if (!text.empty()) children_.emplace_back().text_ = std::move(text);
  return *this;
}

std::string XMLElement::toString(Layout layout) const {
  std::string out;
  appendTo(out, layout);
  if (layout == Layout::Indented) out += '\n';
  return out;
}

void XMLElement::appendTo(std::string& out, Layout layout, int indentation) const {
  write(out, layout == Layout::Indented ? indentation : kNoIndentation);
}

// Writes the compact form in pieces, with the elements from `more` inserted before the child at
// `position`. Memory holds little beyond one piece and the element being written. It stops as soon
// as `out` answers false.
bool XMLElement::writeTo(const ByteSink& out, size_t position,
                         const std::function<std::optional<XMLElement>()>& more) const {
  std::string text;
  const auto pass = [&](bool isLast) {
    // The size is checked after a whole child was written, so a piece can be longer than
    // `kPieceSize`; the last one may be shorter.
    if (!isLast && text.size() < kPieceSize) return true;
    const bool isTaken = out(text);
    // The buffer is reused, so `out` must be done with the text when it returns.
    text.clear();
    return isTaken;
  };
  // Asked before anything is written, since the start tag depends on it: with no children and
  // nothing to insert, the short form of an empty element is used.
  std::optional<XMLElement> next = more();
  if (children_.empty() && !next) {
    write(text, kNoIndentation);
    return pass(true);
  }
  writeStart(text);
  // A position beyond the end means after the last child.
  position = std::min(position, children_.size());
  for (size_t index = 0; index < position; ++index) {
    children_[index].write(text, kNoIndentation);
    if (!pass(false)) return false;
  }
  for (; next; next = more()) {
    next->write(text, kNoIndentation);
    if (!pass(false)) return false;
  }
  for (size_t index = position; index < children_.size(); ++index) {
    children_[index].write(text, kNoIndentation);
    if (!pass(false)) return false;
  }
  ((text += "</") += name_) += '>';
  return pass(true);
}

void XMLElement::writeStart(std::string& out) const {
  (out += '<') += name_;
  for (const auto& [name, value] : attributes_) {
    ((out += ' ') += name) += "=\"";
    appendEscaped(out, value, kPlainInAttribute);
    out += '"';
  }
  out += '>';
}

void XMLElement::write(std::string& out, int indentation) const {
  if (isText()) return appendEscaped(out, text_, kPlainInText);

  writeStart(out);
  if (children_.empty()) {
    // Turns the '>' that `writeStart` has just added into "/>".
    out.back() = '/';
    out += '>';
    return;
  }
  // Beside text, added white space would become part of it.
  const bool indents =
      indentation != kNoIndentation && std::ranges::none_of(children_, &XMLElement::isText);
  for (const XMLElement& child : children_) {
    if (indents) (out += '\n').append(indentation + 2, ' ');
    // Once an element holds text, its descendants are written without indentation too, because
    // `kNoIndentation` is passed down.
    child.write(out, indents ? indentation + 2 : kNoIndentation);
  }
  if (indents) (out += '\n').append(indentation, ' ');
  ((out += "</") += name_) += '>';
}

// Written out, since clang 14 crashes on a defaulted comparison that is recursive.
bool XMLElement::operator==(const XMLElement& other) const {
  // The order of attributes and children counts, so two elements that differ only in the order of
  // their attributes are unequal.
  return name_ == other.name_ && text_ == other.text_ && attributes_ == other.attributes_ &&
         children_ == other.children_;
}

void appendXMLText(std::string& out, std::string_view text) {
  appendEscaped(out, text, kPlainInText);
}

}  // namespace tramoui::platform
