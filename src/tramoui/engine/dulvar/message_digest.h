#pragma once

#include <tramoui/engine/ustrel/digest.h>

namespace dulvar {

/// Tells contents apart; it protects nothing.
class CMessageDigest {
 public:
  enum class Kind { MD5 = 1, SHA256 = 2 };

  CMessageDigest(std::string_view content, Kind kind)
      : text_(ustrel::hexDigest(content, kind == Kind::MD5 ? "MD5" : "SHA256")) {}

  const std::string& toString() const { return text_; }

 private:
  std::string text_;
};

}  // namespace dulvar
