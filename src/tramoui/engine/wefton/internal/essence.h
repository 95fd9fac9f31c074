#pragma once

#include <tramoui/engine/ustrel/media/media_facts.h>
#include <tramoui/platform/xml.h>

/// What a playlist's essence descriptors (SMPTE ST 377-1 as XML) say about a track file. What they
/// leave out keeps its default.
namespace wefton::essence {

ustrel::CVideoUtilities::CVideoFacts video(const tramoui::platform::XMLElement& descriptor);
ustrel::CVideoUtilities::CAudioFacts audio(const tramoui::platform::XMLElement& descriptor);

}  // namespace wefton::essence
