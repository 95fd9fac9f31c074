#pragma once

#include <string_view>

/// Checks of the text of color look-up tables. A table is sound when its declared size is within
/// bounds and it has exactly that many rows of finite numbers.
namespace ustrel {

/// A ".cube" file with a 1D table, a 3D table or both.
bool isCubeTable(std::string_view text);
/// An ".mga" or ".m3d" file.
bool isIndexedTable(std::string_view text);

}  // namespace ustrel
