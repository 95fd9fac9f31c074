#pragma once

// The time codes of the host's fields.

#include <tramoui/engine/selvo/timecode.h>
