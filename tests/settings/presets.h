/*
 * Builds the presets that the setting tests start from, and XML that claims a later format
 * version.
 */
#pragma once

#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/engine/tramo/core_settings.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime.h>
#include <tramoui/settings/setting.h>

#include "support/support.h"

namespace tramoui::test {

template <class Encoder = tramo::CQTEncoderSettings>
std::shared_ptr<Setting> preset(const std::string& name = "Preset") {
  const auto core = ustrel::makeRef<tramo::CCoreSettings>(ustrel::makeRef<Encoder>());
  core->name = name;
  return Setting::initWithSettingsRef(core);
}

/// The same as a newer version of Korvid would have written it.
inline std::string tooNewXML(const Setting& setting) {
  // Matches the text literally, so version has to be the first attribute of the element; otherwise
  // the XML comes back unchanged.
  return replaceAll(*setting.xmlData(), "<setting version=\"1\"", "<setting version=\"2\"");
}

}  // namespace tramoui::test
