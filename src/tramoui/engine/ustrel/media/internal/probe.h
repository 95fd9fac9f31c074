#pragma once

#include <tramoui/engine/ustrel/media/media_facts.h>

namespace ustrel::probing {

/// Reads no more of the file than its format requires. Throws when it is no media, or is cut short.
CVideoUtilities::CMediaFacts probeFile(const std::string& path);

}  // namespace ustrel::probing
