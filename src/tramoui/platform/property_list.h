#pragma once

#include <tramoui/platform/xml.h>

/// XML property lists: numbers, flags, strings, data, dates, and arrays and dictionaries of these.
/// Each function answers nothing, and an error, for anything else or for damaged input.
namespace tramoui::platform {

std::optional<std::string> serializePropertyList(const Value& value, Error* error = nullptr);
std::optional<Value> parsePropertyList(std::string_view document, Error* error = nullptr);

bool writePropertyList(const std::string& path, const Value& value, Error* error = nullptr);
std::optional<Value> readPropertyList(const std::string& path, Error* error = nullptr);

/// A value as one element, such as `<dict>`, for use inside other documents.
std::optional<XMLElement> propertyListToElement(const Value& value, Error* error = nullptr);
std::optional<Value> propertyListFromElement(const XMLElement& element, Error* error = nullptr);

}  // namespace tramoui::platform
