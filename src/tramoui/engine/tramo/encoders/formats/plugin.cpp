/*
 * Keeps in a setting what a host's plug-in reported about its output, so that the name, extension,
 * streams and bit rate can still be told while the plug-in is away. The constructor and the
 * settings sheet both hand an Output to take(), which copies it into the container's fields and
 * into the two streams. The plug-in itself is not held: it is looked up by its identifier at each
 * use.
 */
#include <tramoui/engine/tramo/encoders/formats/plugin.h>
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/platform/localization.h>

namespace tramo {

using Video = CPluginVideoMediaEncoderSettings;
using Container = CPluginEncoderSettings;

const CFieldTable& Video::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CVideoMediaEncoderSettings>();
  return table;
}

// The limits are the plug-in's business.
const VideoCodec& Video::videoCodec() const {
  using enum VideoCodec::Feature;
  static const VideoCodec codec{.gamut = VideoCodec::Gamut::HDR,
                                .features = kInterlacing | kNonSquarePixels | kAlpha | kOddSizes};
  return codec;
}

std::string Video::codecType() const {
  return platform::localizedString("EncoderNamePlugIn");
}

const CFieldTable& Container::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CEncoderSettings>()
                                       .field("plugin", &Self::identifier_)
                                       .field("pluginName", &Self::name_)
                                       .field("pluginExtension", &Self::extension_)
                                       .field("media", &Self::media_)
                                       .field("bitsPerSecond", &Self::bitsPerSecond_)
                                       .field("options", &Self::options_);
  return table;
}

Container::CPluginEncoderSettings()
    : CEncoderSettings(makeRef<Video>(), makeRef<CAudioMediaEncoderSettings>()) {}

// Delegates first, so that both streams exist before take() writes into them. The media mask is
// set here and not in take(), so accepting a sheet leaves it as it was.
Container::CPluginEncoderSettings(const IEncoderPlugin& plugin) : CPluginEncoderSettings() {
  identifier_ = plugin.identifier();
  name_ = plugin.displayName();
  const IEncoderPlugin::Output output = plugin.defaultOutput();
  const MediaMask withoutAudio = output.video ? MediaMask::Video : MediaMask::None;
  // Sound without a picture gives Audio, both give AudioVideo, and neither gives None.
  media_ = !output.audio ? withoutAudio : output.video ? MediaMask::AudioVideo : MediaMask::Audio;
  take(output);
}

// The first match wins, and null entries in the host's list are skipped. The shared pointer keeps
// the plug-in alive while the caller uses it.
std::shared_ptr<IEncoderPlugin> Container::plugin() const {
  for (const auto& plugin : EncoderPlugins::installed()) {
    if (plugin && plugin->identifier() == identifier_) return plugin;
  }
  return nullptr;
}

std::string Container::displayName() const {
  return name_.empty() ? CEncoderSettings::displayName() : name_;
}

CStringRef Container::unavailableReason() const {
  return plugin() ? CStringRef() : platform::localizedFormat("PlugInMissingMsg", displayName());
}

bool Container::showSettingsSheet(const platform::Value& context) {
  const auto owner = plugin();
  return owner && owner->showSettingsSheet(options_, context);
}

void Container::takeSettingsFromSheet() {
  const auto owner = plugin();
  if (!owner) throw CException("the encoder plug-in " + identifier_ + " is not installed");
  take(owner->outputOfSheet());
}

// Without video it returns early, so the disabled stream keeps its earlier size, rate and field
// order.
void Container::take(const IEncoderPlugin::Output& output) {
  extension_ = output.extension;
  bitsPerSecond_ = output.bitsPerSecond;
  options_ = output.options;
  audio()->isEnabled = output.audio.has_value();
  if (output.audio) audio()->setSampleInfo(*output.audio);

  CVideoMediaEncoderSettings& stream = *video();
  stream.isEnabled = output.video.has_value();
  if (!output.video) return;
  // Best fit comes first and stays when the plug-in gives no valid size.
  stream.setPercentOfSource(Video::kBestFit);
  if (output.video->size.isValid()) stream.setSize(output.video->size);
  stream.setFrameRate(output.video->rate);
  stream.storedPixelAspectRatio = output.video->pixelAspectRatio;
  stream.setFieldOrder(output.video->fieldOrder);
}

}  // namespace tramo
