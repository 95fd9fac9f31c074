#pragma once

namespace tramoui::platform {

/// Whether `codePoint` is a letter, a combining mark or a number, of any script.
bool isAlphanumeric(char32_t codePoint);

}  // namespace tramoui::platform
