#pragma once

#include <tramoui/engine/ustrel/url.h>

namespace tramoui {

/// Whether all that the source's kind requires is there: its files, and for the media of a sibling
/// application a recent enough version of that.
bool TramoJobSourceExists(const ustrel::CURL& url);

/// The first file of a movie with mutable tracks that is not there; empty when all are.
ustrel::CURL MutableAudioMissingFile(const ustrel::CURL& movie);

/// Of the application that serves the item.
std::optional<std::string> BundleIdentifierFromPalloxURL(const ustrel::CURL& url);

}  // namespace tramoui
