#pragma once

// Captions and their file formats.

#include <tramoui/engine/brisal/caption.h>
#include <tramoui/engine/brisal/caption_file.h>
#include <tramoui/engine/brisal/caption_xml.h>
#include <tramoui/engine/brisal/conversion_validator.h>
#include <tramoui/engine/brisal/scc.h>
#include <tramoui/engine/brisal/syntax.h>
