/*
 * Makes settings out of a media file: either one that the engine derives from the file, or a list
 * with a format writer for each codec family that conforms to the file's frame rate, size and
 * field order.
 */
#include <tramoui/engine/tramo/encoders/codec_families.h>
#include <tramoui/engine/tramo/encoders/formats/format_writer.h>
#include <tramoui/engine/tramo/media_extended.h>
#include <tramoui/settings/setting_engine.h>

namespace tramoui {

using namespace platform;

using namespace setting_engine;

std::shared_ptr<Setting> Setting::initWithMediaURL(const URL& url, Error* error) {
  auto setting = initWithUsable([&] { return Core::NewFromMedia(url); }, error);
  if (!setting) return nullptr;
  setting->setName(localizedFormat("SettingFromFileFormat", url.lastPathComponent()));
  setting->setDescription(localizedFormat("SettingFromFileDescription", url.lastPathComponent()));
  return setting;
}

Setting::List Setting::formatWriterSettingsConformingTo(const URL& url) {
  List settings;
  // The list lives outside the guarded call, so an engine failure partway is logged and the
  // settings made before it are still answered. A file without video leaves the list empty.
  guarded(classInfo(), [&] {
    const auto media = tramo::CMediaExtended::New(url);
    if (!media->hasVideo()) return;
    Strings families = tramo::ICodecFamilies::SharedInstance().conformingFamilies(
        media->duration().rate(), {media->width(), media->height()},
        static_cast<tramo::FieldOrder>(media->video()->fieldOrder));
    tramo::ICodecFamilies::SortFamilies(families);

    for (const std::string& family : families) {
      const auto writer = ustrel::makeRef<tramo::CFormatWriterSettings>();
      writer->setCodecFamily(family);
      const auto core = ustrel::makeRef<Core>(writer);
      core->name = family;
      settings.push_back(initWithSettingsRef(core));
    }
  });
  return settings;
}

}  // namespace tramoui
