#pragma once

#include <tramoui/engine/tramo/caption_format.h>
#include <tramoui/shared/base.h>

namespace tramoui {

class Setting;

/// Adopted by the job actions that publish captions as files beside the output.
class JACaptionFiles {
 public:
  virtual ~JACaptionFiles() = default;

  /// A new setting for the file of one caption set; null after a failure of the engine.
  virtual std::shared_ptr<Setting> captionsSettingForPurpose(
      tramo::CaptionSetPurpose purpose, const std::optional<std::string>& locale) const = 0;
};

}  // namespace tramoui
