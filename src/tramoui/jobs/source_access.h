#pragma once

#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/media_extended.h>
#include <tramoui/engine/tramo/source_info.h>
#include <tramoui/jobs/job.h>

/// How the job's own sources reach its media and its source information. A failure of the engine is
/// logged under the name of the calling operation.
namespace tramoui::source_access {

using tramo::CJob;
using tramo::CMedia;
using tramo::CMediaExtended;
using tramo::CSourceInfo;
using ustrel::CTimeCode;
using ustrel::CURL;
namespace CVideoUtilities = ustrel::CVideoUtilities;

/// Empty on failure.
inline CURL engineURL(const TramoJob& job, const char* operation = __builtin_FUNCTION()) {
  return guarded({&job, operation}, {}, [&] { return job.jobRef()->sourceURL; });
}

/// Neutral also when the source does not exist.
template <class Neutral = guarding::Empty, class Read>
auto readMedia(const TramoJob& job, Neutral neutral, const Read& read,
               const char* operation = __builtin_FUNCTION()) {
  using Result = guarding::Answer<Neutral, decltype(read(std::declval<const CMedia&>()))>;
  if (!job.sourceExists()) return guarding::neutralValue<Result>(neutral);
  return guarded({&job, operation}, neutral,
                 [&] { return read(*CMediaExtended::New(job.jobRef()->sourceURL)); });
}

template <class Neutral = guarding::Empty, class Read>
auto readInfo(const TramoJob& job, Neutral neutral, const Read& read,
              const char* operation = __builtin_FUNCTION()) {
  return guarded({&job, operation}, neutral, [&] { return read(*job.jobRef()->sourceInfo()); });
}

/// Answers whether the write was made.
template <class Write>
bool writeInfo(const TramoJob& job, const Write& write,
               const char* operation = __builtin_FUNCTION()) {
  return guarded({&job, operation}, [&] { write(*job.jobRef()->sourceInfo()); });
}

/// One value of a part of the source information that may be absent, and 0 when it is.
template <class Part, class Owner, class T>
T readField(const TramoJob& job, CSharedObjectRef<Part> CSourceInfo::*part, T Owner::*field,
            const char* operation = __builtin_FUNCTION()) {
  const auto read = [&](const CSourceInfo& info) {
    return info.*part ? *(info.*part).*field : T();
  };
  return readInfo(job, T(), read, operation);
}

/// Says why the start that the URL chooses is no time code; nothing when it chooses a good one.
inline std::optional<std::string> chosenStartMessage(const CURL& url) {
  const auto problem = CVideoUtilities::chosenStartProblem(url);
  if (!problem) return std::nullopt;
  return platform::localizedFormat(
      "JobSourceStartTimeCodeErrorMsg", url.lastPathComponent(),
      url.getQueryParameterValue(CVideoUtilities::kStartTCTag).value_or(""), *problem);
}

/// For the engine's texts and URLs that are empty where the job's are absent.
inline std::optional<std::string> unlessEmpty(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional(text);
}

inline std::optional<URL> unlessEmpty(const URL& url) {
  return url ? std::optional(url) : std::nullopt;
}

}  // namespace tramoui::source_access
