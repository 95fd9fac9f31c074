#pragma once

// IMF composition playlists and asset maps.

#include <tramoui/engine/wefton/composition.h>
#include <tramoui/engine/wefton/cpl_reader.h>
#include <tramoui/engine/wefton/ratio.h>
