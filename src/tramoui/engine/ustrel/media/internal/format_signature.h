#pragma once

#include <string_view>

extern "C" {
#include <libavformat/avformat.h>
}

namespace ustrel::probing {

/// As many bytes as libavformat's probe looks at first. When one format claims them beyond doubt,
/// the probe looks no further.
inline constexpr size_t kSignatureBytes = 2048;

/// The demuxer that libavformat's probe chooses for a file named `path` whose content begins with
/// `head`, where a few of those bytes leave it no other choice; null where only the probe can tell.
/// The probe asks each of a few hundred demuxers in turn, which costs more than the rest of
/// opening a sound file; this answers for the formats that most sources are in.
const AVInputFormat* formatOfSignature(std::string_view head, std::string_view path);

}  // namespace ustrel::probing
