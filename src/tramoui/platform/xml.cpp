#include <algorithm>
#include <array>

#include <pugixml.hpp>

#include <tramoui/platform/format.h>
#include <tramoui/platform/xml.h>

namespace tramoui::platform {
namespace {

constexpr int kNoIndentation = -1;
constexpr size_t kMaxAttributes = 512;

bool holdsText(pugi::xml_node node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

bool isBlank(pugi::xml_node node) {
  return node.type() == pugi::node_pcdata && trimmed(node.value()).empty();
}

// Answers the node that goes beyond the limits, if any.
pugi::xml_node convert(pugi::xml_node node, XMLElement& element, XMLElement::WhiteSpace whiteSpace,
                       int depth) {
  if (depth > XMLElement::kMaxDepth) return node;
  const size_t attributes = std::distance(node.attributes_begin(), node.attributes_end());
  if (attributes > kMaxAttributes) return node;
  element.reserveAttributes(attributes);
  for (const pugi::xml_attribute attribute : node.attributes()) {
    element.setAttribute(attribute.name(), attribute.value());
  }

  size_t elements = 0;
  bool keepsBlanks = whiteSpace == XMLElement::WhiteSpace::Keep;
  for (const pugi::xml_node child : node) {
    elements += child.type() == pugi::node_element;
    keepsBlanks = keepsBlanks || (holdsText(child) && !isBlank(child));
  }
  element.children().reserve(elements);
  for (const pugi::xml_node child : node) {
    if (child.type() == pugi::node_element) {
      const auto excess = convert(child, element.addChild(child.name()), whiteSpace, depth + 1);
      if (excess) return excess;
    } else if (holdsText(child) && (keepsBlanks || elements == 0)) {
      element.addText(child.value());
    }
  }
  return {};
}

// `convertRoot` answers as `convert` does.
template <class Converter>
std::optional<XMLElement> parseDocument(std::string_view document, Error* error,
                                        const Converter& convertRoot) {
  const auto refuse = [&](std::string_view problem, ptrdiff_t offset) {
    const auto line = std::ranges::count(document.substr(0, offset), '\n') + 1;
    fail(error, malformedData(formatString("The XML is damaged in line %d: %@.", line, problem)));
    return std::nullopt;
  };

  pugi::xml_document tree;
  const auto result = tree.load_buffer(
      document.data(), document.size(),
      pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment, pugi::encoding_utf8);
  if (!result) return refuse(result.description(), result.offset);

  pugi::xml_node root;
  for (const pugi::xml_node node : tree) {
    if (isBlank(node)) continue;
    if (root || holdsText(node)) {
      return refuse("Content outside the root element", node.offset_debug());
    }
    root = node;
  }
  if (!root) return refuse("No root element", 0);

  XMLElement element(root.name());
  if (const auto excess = convertRoot(root, element)) {
    return refuse("An element lies too deep or has too many attributes", excess.offset_debug());
  }
  return element;
}

using ByteSet = std::array<bool, 256>;

constexpr ByteSet printableASCIIWith(std::string_view added) {
  ByteSet bytes{};
  for (char c = ' '; c <= '~'; ++c) bytes[c] = c != '&' && c != '<' && c != '>' && c != '"';
  for (const char c : added) bytes[c] = true;
  return bytes;
}

constexpr ByteSet kPlainInAttribute = printableASCIIWith("");
constexpr ByteSet kPlainInText = printableASCIIWith("\"\n\t");

void appendEscaped(std::string& out, std::string_view text, const ByteSet& plainBytes) {
  const auto isPlain = [&](uint8_t byte) { return plainBytes[byte]; };
  while (!text.empty()) {
    const size_t plain = std::ranges::find_if_not(text, isPlain) - text.begin();
    out += text.substr(0, plain);
    text.remove_prefix(plain);
    if (text.empty()) break;
    switch (const char32_t codePoint = takeCodePoint(text)) {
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

std::optional<XMLElement> XMLElement::parseList(std::string_view document,
                                                std::string_view itemName, const Visitor& visit,
                                                Error* error) {
  const std::string name(itemName);
  return parseDocument(document, error, [&](pugi::xml_node root, XMLElement& element) {
    for (pugi::xml_node node = root.child(name.c_str()); node;) {
      XMLElement item(name);
      if (const auto excess = convert(node, item, WhiteSpace::Drop, 2)) return excess;
      visit(item);
      root.remove_child(std::exchange(node, node.next_sibling(name.c_str())));
    }
    return convert(root, element, WhiteSpace::Drop, 1);
  });
}

std::string_view XMLElement::localName() const {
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
  return children_.emplace_back(std::move(child));
}

void XMLElement::removeChildren(std::string_view name) {
  std::erase_if(children_, [&](const XMLElement& child) { return child.name_ == name; });
}

std::string XMLElement::text() const {
  std::string text = text_;
  for (const XMLElement& child : children_) text += child.text_;
  return text;
}

XMLElement& XMLElement::addText(std::string text) {
  if (!text.empty()) children_.emplace_back().text_ = std::move(text);
  return *this;
}

std::string XMLElement::toString(Layout layout) const {
  std::string out;
  write(out, layout == Layout::Indented ? 0 : kNoIndentation);
  if (layout == Layout::Indented) out += '\n';
  return out;
}

void XMLElement::write(std::string& out, int indentation) const {
  if (isText()) return appendEscaped(out, text_, kPlainInText);

  (out += '<') += name_;
  for (const auto& [name, value] : attributes_) {
    ((out += ' ') += name) += "=\"";
    appendEscaped(out, value, kPlainInAttribute);
    out += '"';
  }
  if (children_.empty()) {
    out += "/>";
    return;
  }
  out += '>';
  // Beside text, added white space would become part of it.
  const bool indents =
      indentation != kNoIndentation && std::ranges::none_of(children_, &XMLElement::isText);
  for (const XMLElement& child : children_) {
    if (indents) (out += '\n').append(indentation + 2, ' ');
    child.write(out, indents ? indentation + 2 : kNoIndentation);
  }
  if (indents) (out += '\n').append(indentation, ' ');
  ((out += "</") += name_) += '>';
}

// Written out, since clang 14 crashes on a defaulted comparison that is recursive.
bool XMLElement::operator==(const XMLElement& other) const {
  return name_ == other.name_ && text_ == other.text_ && attributes_ == other.attributes_ &&
         children_ == other.children_;
}

}  // namespace tramoui::platform
