/*
 * Makes a URL by handing the text unchanged to its constructor.
 */
#pragma once

#include <tramoui/engine/ustrel/url.h>

namespace dulvar {

struct CXMLUtils {
  static ustrel::CURL stringToURL(std::string_view text) { return ustrel::CURL(text); }
};

}  // namespace dulvar
