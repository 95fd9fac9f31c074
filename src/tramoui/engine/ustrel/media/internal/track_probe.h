#pragma once

#include <tramoui/engine/ustrel/media/internal/file_structure.h>
#include <tramoui/engine/ustrel/media/media_facts.h>

namespace ustrel::probing {

using namespace CVideoUtilities;

/// Whether the header says all that matters of the stream, so that nothing needs decoding.
bool isDescribedByHeader(const Container& container, const AVStream& stream);
/// Gives a stream that its header describes the parameters that examining it would have given.
void completeFromHeader(const Container& container, AVStream& stream);

CVideoFacts probeVideo(Container& container, AVStream& stream, const SampleEntry& entry);
CAudioFacts probeAudio(const Container& container, const AVStream& stream,
                       const SampleEntry& entry);

}  // namespace ustrel::probing
