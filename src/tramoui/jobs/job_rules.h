#pragma once

#include <tramoui/jobs/job.h>

/// The rules that a job runs on itself; job_validation.cpp gives their order.
namespace tramoui::job_rule {

// The source, and the job's role in a production: job_source_rules.cpp.

RuleResult unusableSource(TramoJob& job);
RuleResult incompleteStereoscopicSource(TramoJob& job);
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

/// Whether the job is a production's primary or preview video, and its source is there.
bool isDeliveredVideo(const TramoJob& job);

}  // namespace tramoui::job_rule
