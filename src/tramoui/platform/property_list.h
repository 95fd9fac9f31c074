#pragma once

#include <tramoui/platform/files.h>
#include <tramoui/platform/xml.h>

/// XML property lists: numbers, flags, strings, data, dates, and arrays and dictionaries of these.
/// Each function answers nothing, and an error, for anything else or for damaged input.
namespace tramoui::platform {

std::optional<std::string> serializePropertyList(const Value& value, Error* error = nullptr);
std::optional<Value> parsePropertyList(std::string_view document, Error* error = nullptr);
/// The same in the document's own buffer, which its longest string then keeps: a long one is never
/// held twice. Nothing for a damaged document, of which `parsePropertyList` tells what is wrong.
std::optional<Value> parsePropertyListInPlace(std::string document);

bool writePropertyList(const std::string& path, const Value& value, Error* error = nullptr);
/// Writes an array as the other does, of the string that `lead` hands out piece by piece and then
/// of `rest`: a long text is never held whole. When `lead` fails of its own accord, the file keeps
/// its old content and `error` is left to it.
bool writePropertyList(const std::string& path, const ByteSource& lead, const Array& rest,
                       Error* error = nullptr);
std::optional<Value> readPropertyList(const std::string& path, Error* error = nullptr);

/// A value as one element, such as `<dict>`, for use inside other documents.
std::optional<XMLElement> propertyListToElement(const Value& value, Error* error = nullptr);
std::optional<Value> propertyListFromElement(const XMLElement& element, Error* error = nullptr);

}  // namespace tramoui::platform
