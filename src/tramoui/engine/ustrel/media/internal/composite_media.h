#pragma once

#include <tramoui/engine/ustrel/media/media_facts.h>

/// Media whose URL names a small file that names the real ones. These throw when any of the files
/// does not read.
namespace ustrel::probing {

/// The dictionary of a surround group or an image sequence.
platform::Value readMetaFile(const CURL& url);

CVideoUtilities::CMediaFacts factsOfSurroundGroup(const CURL& url);
CVideoUtilities::CMediaFacts factsOfMutableTrackMovie(const CURL& url);

/// Makes the folder if need be.
void writeDescriptor(const std::string& path, std::string_view content);

}  // namespace ustrel::probing
