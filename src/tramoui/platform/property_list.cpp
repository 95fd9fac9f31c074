/*
 * Converts values to XML property lists and back. `encode` and `decode` recurse over the value or
 * the element tree and throw a `Failure` at the first problem, which `attempt` turns into an empty
 * result and an error at the public functions. Reading can copy strings or move them out of the
 * tree, depending on whether the tree is const. An array with a long first string can also be
 * written in pieces, without a tree for that string.
 */
#include <algorithm>
#include <ctime>

#include <tramoui/platform/files.h>
#include <tramoui/platform/format.h>
#include <tramoui/platform/property_list.h>

namespace tramoui::platform {
namespace {

// Well inside what the XML reader takes, so that whatever is written can be read, also when it is
// part of another document.
constexpr int kMaxDepth = XMLElement::kMaxDepth / 2;
constexpr char kDateFormat[] = "%Y-%m-%dT%H:%M:%SZ";

// Thrown through the recursion so that its levels need not check results; `attempt` catches it.
struct Failure {
  Error error;
};

[[noreturn]] void damaged(std::string_view problem, std::string_view element) {
  throw Failure{
      malformedData(formatString("The property list is damaged: %@ <%@>.", problem, element))};
}

[[noreturn]] void unwritable(std::string_view what) {
  throw Failure{Error(kPlatformErrorDomain, PlatformError::NotEncodable,
                      formatString("A property list cannot hold %@.", what))};
}

std::string dateToString(Date date) {
  const auto seconds = saturate<time_t>(date.secondsSince1970);
  std::tm fields{};
  // `tm_year` counts from 1900, so the bounds admit the years 1 to 9999, which fit the four digits
  // of the format. Fractions of a second are not written.
  if (!gmtime_r(&seconds, &fields) || fields.tm_year < -1899 || fields.tm_year > 8099) {
    unwritable("such a date");
  }
  return formatString("%04d-%02d-%02dT%02d:%02d:%02dZ", fields.tm_year + 1900, fields.tm_mon + 1,
                      fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
}

std::optional<Date> parseDate(const std::string& text) {
  std::tm fields{};
  const char* end = strptime(text.c_str(), kDateFormat, &fields);
  // `strptime` returns where it stopped, so text left over after the date makes it invalid.
  if (!end || *end) return std::nullopt;
  // `timegm` takes the fields as UTC, where `mktime` would apply the local time zone.
  return Date{static_cast<double>(timegm(&fields))};
}

// The bytes at the end of `text` that begin a character without ending it.
size_t unfinishedCharacter(std::string_view text) {
  // Looks back over at most three bytes, since a UTF-8 character has no more than four.
  // Continuation bytes are skipped until a lead byte tells the length. For a text ending in E2 82,
  // E2 is found at `back` 2 and announces 3 bytes, so 2 are unfinished; with AC after them the
  // answer is 0.
  for (size_t back = 1; back <= std::min<size_t>(3, text.size()); ++back) {
    const auto byte = static_cast<uint8_t>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;
    const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

XMLElement leaf(std::string_view name, std::string text) {
  XMLElement element(name);
  element.addText(std::move(text));
  return element;
}

// The outermost value has depth 1. One item that cannot be written, such as a null deep inside,
// fails the whole value.
XMLElement encode(const Value& value, int depth) {
  if (depth > kMaxDepth) unwritable("values nested so deeply");
  switch (value.type()) {
    case Value::Type::Bool: return XMLElement(value.as<bool>() ? "true" : "false");
    case Value::Type::Integer:
    case Value::Type::LargeInteger: return leaf("integer", value.description());
    case Value::Type::Real: return leaf("real", value.description());
    case Value::Type::String: return leaf("string", *value.string());
    case Value::Type::Data: return leaf("data", base64Encode(*value.data()));
    case Value::Type::Date: return leaf("date", dateToString(value.as<Date>()));
    case Value::Type::Array: {
      XMLElement element("array");
      for (const Value& item : *value.array()) element.addChild(encode(item, depth + 1));
      return element;
    }
    case Value::Type::Dictionary: {
      XMLElement element("dict");
      for (const auto& [key, item] : *value.dictionary()) {
        element.addChild(leaf("key", key));
        element.addChild(encode(item, depth + 1));
      }
      return element;
    }
    default: unwritable(value.isNull() ? "null" : "an object");
  }
}

// `Element` is const, or else its text is moved out.
template <class Element>
Value decodeScalar(Element& element) {
  const std::string& name = element.name();
  std::string text = [&] {
    if constexpr (std::is_const_v<Element>)
      return element.text();
    else
      return element.takeText();
  }();
  if (name == "string") return text;
  if (name == "true" || name == "false") return name == "true";
  if (name == "real") return parseReal(trimmed(text));
  if (name == "data") return base64Decode(text);
  if (name == "date") return parseDate(std::string(trimmed(text)));
  if (name != "integer") damaged("unknown element", name);
  // Tries the signed form first and leaves to the unsigned one what that cannot take.
  if (const auto number = parseInteger(trimmed(text))) return *number;
  return parseUnsigned(trimmed(text));
}

template <class Element>
Value decode(Element& element, int depth) {
  if (depth > kMaxDepth) damaged("too deep a nesting at", element.name());
  // Text nodes are children too, so the elements are picked out here and the text is checked
  // separately.
  std::vector<Element*> items;
  for (Element& child : element.children()) {
    if (!child.isText()) items.push_back(&child);
  }

  if (element.name() != "array" && element.name() != "dict") {
    Value scalar = decodeScalar(element);
    // A scalar is null when its text did not parse. Child elements inside a scalar are refused as
    // well.
    if (scalar.isNull() || !items.empty()) damaged("bad content in", element.name());
    return scalar;
  }
  // White space between the items is allowed, other text is not.
  if (!trimmed(element.text()).empty()) damaged("stray text in", element.name());
  if (element.name() == "array") {
    Array array;
    for (Element* item : items) array.push_back(decode(*item, depth + 1));
    return array;
  }
  Dictionary dictionary;
  // Keys stand at even places with their values after them. With key, string, key the last round
  // has `i` = 2 and `i + 1` = 3, the size, so the value is reported missing.
  for (size_t i = 0; i < items.size(); i += 2) {
    if (items[i]->name() != "key") damaged("no key before", items[i]->name());
    if (i + 1 == items.size()) damaged("no value after", "key");
    // When a key occurs twice, the later value wins.
    dictionary.insert_or_assign(items[i]->text(), decode(*items[i + 1], depth + 1));
  }
  return dictionary;
}

// Catches `Failure` alone; other exceptions pass through to the caller.
template <class Action>
auto attempt(Error* error, const Action& action) -> std::optional<decltype(action())> {
  try {
    return action();
  } catch (Failure& failure) {
    fail(error, std::move(failure.error));
    return std::nullopt;
  }
}

}  // namespace

std::optional<XMLElement> propertyListToElement(const Value& value, Error* error) {
  return attempt(error, [&] { return encode(value, 1); });
}

std::optional<Value> propertyListFromElement(const XMLElement& element, Error* error) {
  return attempt(error, [&] { return decode(element, 1); });
}

std::optional<std::string> serializePropertyList(const Value& value, Error* error) {
  return attempt(error, [&] {
    XMLElement root("plist");
    root.setAttribute("version", "1.0").addChild(encode(value, 1));
    return kXMLDeclaration + root.toString(XMLElement::Layout::Indented);
  });
}

template <class Root>
std::optional<Value> decodeDocument(Root& root, Error* error) {
  return attempt(error, [&] {
    if (root.name() != "plist") damaged("the root element is", root.name());
    if (root.children().size() != 1) damaged("there must be one value in", "plist");
    return decode(root.children().front(), 1);
  });
}

std::optional<Value> parsePropertyList(std::string_view document, Error* error) {
  // The const root makes `decodeScalar` copy the texts.
  const auto root = XMLElement::parse(document, error);
  return root ? decodeDocument(*root, error) : std::nullopt;
}

std::optional<Value> parsePropertyListInPlace(std::string document) {
  // Not const, so that `decodeScalar` moves the texts out of the tree instead of copying them.
  auto root = XMLElement::parseInPlace(std::move(document));
  return root ? decodeDocument(*root, nullptr) : std::nullopt;
}

bool writePropertyList(const std::string& path, const Value& value, Error* error) {
  const auto document = serializePropertyList(value, error);
  return document && writeFile(path, *document, error);
}

bool writePropertyList(const std::string& path, const ByteSource& lead, const Array& rest,
                       Error* error) {
  // Encoded before `writeFile` is called, so an item that cannot be written fails before the file
  // is touched. The depth is 2 because the items lie inside the array, which is level 1.
  const auto items = attempt(error, [&] {
    std::vector<XMLElement> elements;
    for (const Value& item : rest) elements.push_back(encode(item, 2));
    return elements;
  });
  if (!items) return false;
  return writeFile(
      path,
      [&](const ByteSink& sink) {
        std::string text =
            kXMLDeclaration + std::string("<plist version=\"1.0\">\n  <array>\n    ");
        // Remembers where the string element begins, so that it can be replaced by `<string/>` if
        // `lead` hands out no text.
        const size_t start = text.size();
        text += "<string>";
        bool isEmpty = true;
        // A piece may end inside a character, which is held back until the next completes it.
        std::string unfinished;
        const bool isLeadMade = lead([&](std::string_view piece) {
          isEmpty = isEmpty && piece.empty();
          // Completes the held character from the front of the new piece. If E2 82 was held and
          // the piece starts with AC, one byte moves over and the loop ends. If the piece runs out
          // first, the bytes stay held for the next one.
          while (!unfinished.empty() && !piece.empty() && unfinishedCharacter(unfinished) > 0) {
            unfinished += piece.front();
            piece.remove_prefix(1);
          }
          if (unfinishedCharacter(unfinished) == 0) {
            appendXMLText(text, unfinished);
            unfinished.clear();
          }
          // Measured after the loop above has taken its bytes, so only what remains of the piece
          // is looked at; an empty rest gives 0.
          const size_t held = unfinishedCharacter(piece);
          appendXMLText(text, piece.substr(0, piece.size() - held));
          unfinished += piece.substr(piece.size() - held);
          // Small pieces are gathered until `kPieceSize` is reached. The sink's answer goes back
          // to `lead`, which thus learns when the output is no longer taken.
          if (text.size() < kPieceSize) return true;
          const bool isTaken = sink(text);
          text.clear();
          return isTaken;
        });
        if (!isLeadMade) return false;
        // Bytes still held when the text ends are written too, rather than dropped.
        appendXMLText(text, unfinished);
        // With text, the position is the end and the closing tag is appended. Without any,
        // everything from `start` on is replaced.
        text.replace(isEmpty ? start : text.size(), text.npos, isEmpty ? "<string/>" : "</string>");
        for (const XMLElement& item : *items) {
          text += "\n    ";
          // The 4 matches the spaces just added in front of the item.
          item.appendTo(text, XMLElement::Layout::Indented, 4);
        }
        text += "\n  </array>\n</plist>\n";
        return sink(text);
      },
      error);
}

std::optional<Value> readPropertyList(const std::string& path, Error* error) {
  auto document = readTextFile(path, error);
  if (!document) return std::nullopt;
  // The parse consumes the buffer and reports no error, so a failure leaves nothing here to
  // explain it with.
  if (auto value = parsePropertyListInPlace(std::move(*document))) return value;
  // Read again to tell what is wrong, and where.
  document = readTextFile(path, error);
  return document ? parsePropertyList(*document, error) : std::nullopt;
}

}  // namespace tramoui::platform
