#pragma once

#include <tramoui/engine/ustrel/media/media_facts.h>

namespace ustrel::CVideoUtilities {

/// A small XML file that stands for stretches of other files, and opens as a media without them
/// being looked at. It is known by its content, whatever its name.
struct CMediaReference {
  struct Clip {
    static const CFieldTable& fields();

    std::string identifier;
    /// Empty for a file that has not been found.
    std::string path;
    CTimeCode entryPoint;
    CTimeCode duration;
    int64_t repeatCount = 1;
  };

  static const CFieldTable& fields();
  /// Whether a file that starts with `start` is one.
  static bool hasSignature(std::string_view start);
  /// Of the file at `path` whose bytes are `content`; a damaged reference throws.
  static CMediaReference read(const std::string& path, const std::string& content);
  bool write(const std::string& path, platform::Error* error = nullptr) const;

  CMediaFacts facts;
  std::vector<Clip> clips;
};

}  // namespace ustrel::CVideoUtilities
