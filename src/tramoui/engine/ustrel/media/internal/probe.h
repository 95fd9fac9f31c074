#pragma once

#include <tramoui/engine/ustrel/media/media_facts.h>

namespace ustrel::probing {

/// Probes the file once, and reads no more of it than its format requires. Throws when it is
/// missing, is no media or is cut short.
std::shared_ptr<const CVideoUtilities::CMediaFacts> factsOfFile(const std::string& path);
void forgetFile(const std::string& path);

/// What identifies a media that is made of others with these identifiers.
std::string combinedUniqueID(const platform::Strings& identifiers);

}  // namespace ustrel::probing
