#pragma once

#include <tramoui/engine/tramo/core_settings.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>
#include <tramoui/settings/setting.h>

/// How the sources of `Setting` reach the parts of its engine object. Not for hosts.
namespace tramoui::setting_engine {

using Core = tramo::CCoreSettings;
using Encoder = tramo::CEncoderSettings;
using Video = tramo::CVideoMediaEncoderSettings;

// Empty when the setting has no such part. A failure of the engine throws.

inline CSharedObjectRef<Encoder> encoderOf(const Setting& setting) {
  const auto core = setting.coreSettingsRef();
  return core ? core->encoder() : nullptr;
}

inline CSharedObjectRef<Video> videoOf(const Setting& setting) {
  const auto encoder = encoderOf(setting);
  return encoder ? encoder->video() : nullptr;
}

/// What `read`, a lambda or a member of `part`, answers; `neutral` when there is no part.
template <class Part, class Neutral, class Read>
auto readPart(const CSharedObjectRef<Part>& part, const Neutral& neutral, const Read& read) {
  using Result = guarding::Answer<Neutral, std::decay_t<std::invoke_result_t<Read, Part&>>>;
  return part ? Result(std::invoke(read, *part)) : guarding::neutralValue<Result>(neutral);
}

// The same, with `neutral` also after a failure of the engine, which is logged.

template <class Neutral = guarding::Empty, class Read>
auto readEncoder(const Setting* setting, Neutral neutral, const Read& read,
                 const char* operation = __builtin_FUNCTION()) {
  return guarded({setting, operation}, neutral,
                 [&] { return readPart(encoderOf(*setting), neutral, read); });
}

template <class Neutral = guarding::Empty, class Read>
auto readVideo(const Setting* setting, Neutral neutral, const Read& read,
               const char* operation = __builtin_FUNCTION()) {
  return guarded({setting, operation}, neutral,
                 [&] { return readPart(videoOf(*setting), neutral, read); });
}

template <class Write>
void writeVideo(const Setting* setting, const Write& write,
                const char* operation = __builtin_FUNCTION()) {
  guarded({setting, operation}, [&] {
    if (const auto video = videoOf(*setting)) write(*video);
  });
}

/// `guarded` for the calls whose failure has a log line of its own, or none.
template <class Neutral, class Call>
auto guardedWithLine(std::string_view line, const Neutral& neutral, const Call& call) {
  try {
    return call();
  } catch (const ustrel::CException&) {
    if (!line.empty()) platform::logLine(line);
    return decltype(call())(neutral);
  }
}

}  // namespace tramoui::setting_engine
