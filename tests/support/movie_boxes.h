#pragma once

#include <string>

namespace tramoui::test {

/// A box of a QuickTime or MPEG-4 file.
std::string box(std::string_view type, std::string_view content = {});
std::string bigEndian32(uint32_t number);

/// Adds what ffmpeg cannot write to the first track's sample entry, in a movie whose header is
/// last.
void extendSampleEntry(const std::string& path, const std::string& boxes);

/// Puts every track of a movie into one group of alternatives, of which a player plays one.
void makeTracksAlternatives(const std::string& path);

}  // namespace tramoui::test
