#pragma once

#include <tramoui/encoder_settings/formats/quicktime.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_batch.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/settings/destination_template.h>
#include <tramoui/settings/setting.h>

#include "support/media.h"
#include "support/support.h"

namespace tramoui::test {

/// QuickTime, with a size and a rate that follow the source.
std::shared_ptr<Setting> movieSetting(const std::string& name = "HD",
                                      const std::string& codec = "avc1");
/// AIFF.
std::shared_ptr<Setting> soundSetting(const std::string& name = "Sound");

/// A job with one target for each setting, whose outputs lie beside the source.
TramoJob::Ref jobFor(const std::string& sourcePath,
                     const Setting::List& settings = {movieSetting()});
TramoJobBatch::Ref batchOf(const TramoJob::List& jobs);

std::vector<std::shared_ptr<JobAction>> jobActionsOfEveryKind();

std::shared_ptr<KRVideoMediaEncoderSettings> videoOf(const TramoJob& job, size_t target = 0);
/// The file names of all outputs, in order.
Strings outputNames(const TramoJobBatch& batch);
/// The batch as it comes back from a batch file.
TramoJobBatch::Ref reopened(const TramoJobBatch& batch);

}  // namespace tramoui::test
