/*
 * Connects plug-in encoder settings to the engine and runs the plug-in's own settings sheet.
 * requestSettings() registers for the sheet's two possible outcomes and then shows it. A change
 * leads to _endOptionsDialog(), which takes over the settings and announces the affected keys on
 * both streams; a cancel just removes the observers. The streams offer as supported no more than
 * the values now in force, since the choice is made in the sheet.
 */
#include <tramoui/encoder_settings/formats/plugin.h>
#include <tramoui/engine/tramo/encoders/formats/plugin.h>
#include <tramoui/platform/notification_center.h>

namespace tramoui {

using namespace platform;

namespace {

using Container = KRPluginEncoderSettings;
using Stream = KRPluginVideoMediaEncoderSettings;
using AudioStream = KRPluginAudioMediaEncoderSettings;
using Plugin = tramo::CPluginEncoderSettings;
using Video = tramo::CPluginVideoMediaEncoderSettings;
using Audio = tramo::CAudioMediaEncoderSettings;

// Reports keys whose values changed in the engine without passing through a setter. Each
// ScopedChange ends with its loop pass, so every key gets a complete notice before the next one
// starts. A null stream is normal: makeStreams() creates just the streams that the plug-in
// supports.
void announce(const ObjectRef& stream, std::initializer_list<std::string_view> keys) {
  if (!stream) return;
  for (const std::string_view key : keys) const ScopedChange change(*stream, key);
}

}  // namespace

const Class& Container::classInfo() {
  static const Class info = describe<Self, KREncoderSettings>("KRPluginEncoderSettings");
  return info;
}

void Container::makeStreams(const tramo::CEncoderSettings& engine) {
  using enum tramo::MediaMask;
  // Inside this function Audio and Video mean the enumerators, which hide the type aliases of the
  // same names. A mask other than these three creates no stream.
  const tramo::MediaMask media = engine.supportedMedia();
  if (media == Audio || media == AudioVideo) {
    setAudioMediaEncoderSettings(AudioStream::initWithMediaEncoderSettingsRef(engine.audio()));
  }
  if (media == Video || media == AudioVideo) {
    setVideoMediaEncoderSettings(Stream::initWithMediaEncoderSettingsRef(engine.video()));
  }
}

void Container::requestSettings(const Value& context) {
  // Drops observers left from an earlier request, so that one notification is not handled twice.
  removePluginSheetObservers();
  NotificationCenter& center = NotificationCenter::defaultCenter();
  // Both observers are registered before the sheet is shown, so an outcome posted during that call
  // is not missed. They capture this and must not outlive the object.
  sheetObservers_.push_back(center.addObserver(
      tramo::kPluginDidChangeSettings, [this](const Notification&) { _endOptionsDialog(); }));
  sheetObservers_.push_back(
      center.addObserver(tramo::kPluginDidCancelSettings,
                         [this](const Notification&) { removePluginSheetObservers(); }));

  bool isShown = false;
  write([&](Plugin& plugin) { isShown = plugin.showSettingsSheet(context); });
  // The observers stay registered on success, waiting for the sheet's outcome. If the sheet was
  // not shown, they are removed below.
  if (isShown) return;
  removePluginSheetObservers();
  logFormat("Plugin failed to conduct settings sheet\n");
}

void Container::_endOptionsDialog() {
  // This runs from an observer that holds just a plain this, so the extra reference keeps the
  // object alive until the method ends, whatever the removal or the notices release.
  const auto self = retain(this);
  removePluginSheetObservers();
  edit([&](Plugin& plugin) {
    // Must come before pluginExtension() is read, so that the file name extension matches the new
    // settings.
    plugin.takeSettingsFromSheet();
    setFilenameExtension(plugin.pluginExtension());
  });
  // The keys are announced without checking which values really differ.
  announce(audioMediaEncoderSettings(), {"supportedChannelLayouts", "supportedSampleRates",
                                         "channelLayout", "sampleSize", "sampleRate"});
  announce(videoMediaEncoderSettings(),
           {"supportedFrameRates", "supportedVideoDimensions", "frameRate", "frameRateAutomatic",
            "videoDimensions", "videoDimensionsAutomatic", "height", "pixelAspectRatio",
            "fieldDominance"});
}

const Class& Stream::classInfo() {
  static const Class info =
      describe<Self, KRVideoMediaEncoderSettings>("KRPluginVideoMediaEncoderSettings");
  return info;
}

CSharedObjectRef<Video> Stream::PluginVideoMediaEncoderSettingsRef() const {
  return engineRef<Video>();
}

// Holds the potential size alone, or nothing when there is none; supportedFrameRates() does the
// same for the rate.
Stream::DimensionsList Stream::supportedVideoDimensions() const {
  const Dimensions chosen = potentialVideoDimensions();
  return chosen ? DimensionsList{chosen} : DimensionsList();
}

Stream::FrameRates Stream::supportedFrameRates() const {
  const FrameRate chosen = potentialFrameRate();
  return chosen ? FrameRates{chosen} : FrameRates();
}

const Class& AudioStream::classInfo() {
  static const Class info =
      describe<Self, KRAudioMediaEncoderSettings>("KRPluginAudioMediaEncoderSettings");
  return info;
}

KRAudioChannelLayout::List AudioStream::supportedChannelLayouts() const {
  return read({}, [](const Audio& audio) {
    return KRAudioChannelLayout::layoutsWithLayoutTags({audio.sampleInfo().layout});
  });
}

std::vector<int32_t> AudioStream::supportedSampleRates() const {
  return read({}, [](const Audio& audio) {
    // A list of one: a sample rate of 48000 gives {48000}.
    return std::vector{saturate<int32_t>(audio.sampleInfo().rate)};
  });
}

}  // namespace tramoui
