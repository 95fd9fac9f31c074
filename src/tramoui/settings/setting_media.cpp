#include <tramoui/settings/setting_engine.h>

namespace tramoui {

using namespace setting_engine;

std::shared_ptr<Setting> Setting::initWithMediaURL(const URL& url, Error* error) {
  auto setting = initWithUsable([&] { return Core::NewFromMedia(url); }, error);
  if (!setting) return nullptr;
  setting->setName(localizedFormat("SettingFromFileFormat", url.lastPathComponent()));
  setting->setDescription(localizedFormat("SettingFromFileDescription", url.lastPathComponent()));
  return setting;
}

}  // namespace tramoui
