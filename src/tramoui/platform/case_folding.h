#pragma once

#include <string>
#include <string_view>

namespace tramoui::platform {

/// The form that `text` shares with every text that differs from it in case alone.
std::string foldedCase(std::string_view text);

}  // namespace tramoui::platform
