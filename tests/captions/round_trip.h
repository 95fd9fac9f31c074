#pragma once

#include "captions/captions.h"

namespace tramoui::test {

/// Writes the captions as SCC and as timed text, and reads them back. Each caption must come back
/// in the frames nearest to its own, with its text where the format keeps it, unless the writer
/// named it in a warning 1060.
void expectRoundTrip(const BZCaption::List& captions);

}  // namespace tramoui::test
