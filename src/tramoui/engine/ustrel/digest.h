#pragma once

#include <string>
#include <string_view>

namespace ustrel {

/// The digest of `bytes` in lower-case hexadecimal. `algorithm` is "MD5", "SHA160" or "SHA256".
std::string hexDigest(std::string_view bytes, const char* algorithm);

}  // namespace ustrel
