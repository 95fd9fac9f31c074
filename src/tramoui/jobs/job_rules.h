#pragma once

#include <tramoui/jobs/job.h>
#include <tramoui/shared/rule_table.h>

namespace tramoui {

/// What a job's rules read. A change says which of these it altered, and drops the results of the
/// rules that read it.
enum class JobInput : uint8_t {
  Type,     ///< The job's type, which is its role in a production.
  Source,   ///< Which file or folder, and whether it is there and can be read.
  Content,  ///< What the source holds: its tracks, sizes, rates and colors.
  Range,    ///< The in and out points.
  Markers,
  Language,
  Territories,
  BurnedText,  ///< Whether the video shows text, and in which languages.
  Captions,    ///< The list of caption sets.
  CaptionErrors,
  Targets,  ///< The list of targets.
  TargetErrors,
  EncoderSettings,
  HDR,
  Video360,
  Action,
};

}  // namespace tramoui

/// The rules that a job runs on itself, in the order of its list of errors.
namespace tramoui::job_rule {

using enum JobInput;
using Row = RuleRow<TramoJob, JobInput>;

// The source, and the job's role in a production: job_source_rules.cpp.

RuleResult unusableSource(TramoJob& job);
RuleResult incompleteStereoscopicSource(TramoJob& job);
RuleResult inPointAfterOutPoint(TramoJob& job);
RuleResult pointsPastSourceEnd(TramoJob& job);
RuleResult missingLanguage(TramoJob& job);
RuleResult missingTerritory(TramoJob& job);
RuleResult missingInitialMarker(TramoJob& job);
RuleResult chapterImagesOutOfRange(TramoJob& job);
RuleResult missingBurnedLanguage(TramoJob& job);
RuleResult missingDolbyVisionFile(TramoJob& job);
RuleResult subtitlesAndBurnedSubtitles(TramoJob& job);
RuleResult captionSetErrors(TramoJob& job);
RuleResult invalid360Cropping(TramoJob& job);
RuleResult invalid360Yaw(TramoJob& job);
RuleResult invalid360Pitch(TramoJob& job);
RuleResult invalid360Roll(TramoJob& job);
RuleResult invalidHDRFields(TramoJob& job);

// What the targets make of the source: job_output_rules.cpp.

RuleResult missingTargets(TramoJob& job);
RuleResult unacceptedVideoCodec(TramoJob& job);
RuleResult scaledBackgroundImage(TramoJob& job);
RuleResult cinematicTranscodes(TramoJob& job);
RuleResult targetErrors(TramoJob& job);
RuleResult audioTargetsWithoutAudio(TramoJob& job);
RuleResult videoTargetsWithoutVideo(TramoJob& job);
RuleResult clippedColors(TramoJob& job);
RuleResult dropped360Metadata(TramoJob& job);
RuleResult unsupported360Projection(TramoJob& job);
RuleResult droppedHDRMetadata(TramoJob& job);

// The action: job_validation.cpp.

RuleResult actionErrors(TramoJob& job);
RuleResult outputInWatchedFolder(TramoJob& job);

/// Also read by `jobActionErrors`.
inline constexpr std::string_view kActionKey = "KRJobActionErrorsKey";
inline constexpr std::string_view kBackgroundImageKey = "KRBackgroundImageWillBeScaledErrorKey";

inline constexpr Row kRows[] = {
    // Of a source that is missing or cannot be read, this says all: no rule describes its content.
    {"KRJobSourceNotFoundErrorKey", {Type, Source}, unusableSource, {Content}},
    {"KRIncompleteSourceWarningKey", {Type, Source, Content}, incompleteStereoscopicSource},
    {"KRJobInPointAfterOutPointErrorKey", {Source, Content, Range}, inPointAfterOutPoint},
    {"KRJobPointPastSourceEndErrorKey", {Type, Source, Content, Range}, pointsPastSourceEnd},
    {"KRJobHasNoTargetsErrorKey", {Source, Targets}, missingTargets},
    {"KRJobDoesNotHaveLanguageIdentifierErrorKey", {Type, Source, Language}, missingLanguage},
    {"KRJobDoesNotHaveTerritoryCountryCodeErrorKey", {Type, Source, Territories}, missingTerritory},
    {"KRPrimaryVideoDoesNotHaveInitialMarkerErrorKey",
     {Type, Source, Markers, Range},
     missingInitialMarker},
    {"KRPrimaryVideoChapterMarkerImageOutOfRangeErrorKey",
     {Type, Source, Markers, Range},
     chapterImagesOutOfRange},
    {"KRJobDoesNotHaveBurnedSubtitlesLanguageIdentifierKey",
     {Type, Source, BurnedText},
     missingBurnedLanguage},
    {"KRHDRPreviewHasDolbyVisionFileKey", {Type, Source, Content, HDR}, missingDolbyVisionFile},
    {"KRJobHasSubtitlesAndBurnedInSubtitlesKey",
     {Type, Source, BurnedText, Captions},
     subtitlesAndBurnedSubtitles},
    // Reads the first target, but keeps its result when the list changes.
    {"KRJobHasInvalidVideoCodecErrorKey", {Type, Source, EncoderSettings}, unacceptedVideoCodec},
    {"KR360MetadataInvalidEquirectCroppingDimensionsErrorKey",
     {Source, Content, Video360},
     invalid360Cropping},
    {"KR360MetadataInvalidViewOriginYawErrorKey", {Source, Content, Video360}, invalid360Yaw},
    {"KR360MetadataInvalidViewOriginPitchErrorKey", {Source, Content, Video360}, invalid360Pitch},
    {"KR360MetadataInvalidViewOriginRollErrorKey", {Source, Content, Video360}, invalid360Roll},
    {"KRSubtitleErrorsKey", {Captions, CaptionErrors}, captionSetErrors},
    // Its findings about a watch folder stay until the action or the targets change.
    {kActionKey, {Action, Targets, EncoderSettings}, actionErrors},
    {"KRJobActionSourceErrorsKey", {Source, Action}, outputInWatchedFolder},
    {kBackgroundImageKey, {Action, Targets, EncoderSettings}, scaledBackgroundImage},
    {"KRCinematicVideoInvalidTranscodeWarningKey",
     {Source, Content, Targets, EncoderSettings},
     cinematicTranscodes},
    {"KRTargetErrorsKey", {Targets, TargetErrors, EncoderSettings}, targetErrors},
    {"KRJobVideoOnlyTargetAudioOnlyErrorsKey",
     {Source, Content, Targets, EncoderSettings},
     audioTargetsWithoutAudio},
    {"KRJobAudioOnlyTargetVideoOnlyErrorsKey",
     {Source, Content, Targets, EncoderSettings},
     videoTargetsWithoutVideo},
    {"KRSourceColorSpaceClippingErrorsKey",
     {Source, Content, Targets, EncoderSettings},
     clippedColors},
    {"KR360MetadataIncompatibleWithOutputFormatErrorsKey",
     {Source, Content, Video360, Targets, EncoderSettings},
     dropped360Metadata},
    {"KR360MetadataIncompatibleProjectionForOutputFormatErrorsKey",
     {Source, Content, Video360, Targets, EncoderSettings},
     unsupported360Projection},
    {"KRHDRMetadataIncompatibleOutputColorSpaceErrorsKey",
     {Source, Content, HDR, Targets, EncoderSettings},
     droppedHDRMetadata},
    {"KRHDRMetadataInvalidFieldValuesErrorsKey", {Type, Source, Content, HDR}, invalidHDRFields},
};

const RuleTable<TramoJob, JobInput>& table();

/// Whether the job is a production's primary or preview video, and its source is there.
bool isDeliveredVideo(const TramoJob& job);

}  // namespace tramoui::job_rule
