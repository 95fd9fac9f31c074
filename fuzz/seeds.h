#pragma once

#include <tramoui/platform/text.h>

/// Sound inputs for each reader, written by the library itself wherever it can write the format.
namespace tramoui::test::seeds {

using platform::Strings;

Strings batches();
Strings jobs();
Strings settings();
Strings templates();
Strings actions();
Strings propertyLists();
Strings archives();
/// The extensions of the media files that the library probes, each of which the seeds have a file
/// of.
inline constexpr std::string_view kMediaExtensions[] = {
    "mov",  "mp4", "mxf", "mkv", "avi", "ts",   "mpg",  "wav", "aiff", "caf", "h264",
    "hevc", "m2v", "mp3", "ac3", "aac", "flac", "png",  "jpg", "tif",  "dpx", "y4m",
    "bmp",  "exr", "tga", "jp2", "j2k", "sgi",  "webp", "w64", "flv",  "jls", "nut"};
bool isStillExtension(std::string_view extension);
/// A kind's index in that list, followed by the file.
Strings media();
Strings surroundMetafiles();
Strings trackMovies();
Strings markerFiles();
Strings closedCaptions();
Strings timedTexts();
Strings subRips();
Strings playlists();
Strings assetMaps();
Strings lookUpTables();
Strings urls();
Strings timeCodes();
Strings datagrams();
/// A store's journal may rename this file, which stands staged in the store's folder "g".
inline constexpr char kStagedName[] = ".tramo-0123abcd-0000-4000-8000-00000000abcd.staged";
Strings journals();

}  // namespace tramoui::test::seeds
