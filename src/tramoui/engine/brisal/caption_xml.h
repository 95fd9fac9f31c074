#pragma once

#include <tramoui/engine/brisal/caption.h>
#include <tramoui/platform/xml.h>

/// The form in which a caption is stored. Nothing of it is lost.
namespace brisal {

platform::XMLElement captionToXML(const Caption& caption, std::string_view elementName);
/// Throws for a value that does not read.
Caption captionFromXML(const platform::XMLElement& element);

}  // namespace brisal
