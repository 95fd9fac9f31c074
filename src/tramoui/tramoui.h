#pragma once

// What every host needs. The formats, captions, actions, productions and network classes have
// headers of their own.

#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_batch.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/platform/host_services.h>
#include <tramoui/platform/run_loop.h>
#include <tramoui/settings/destination_manager.h>
#include <tramoui/settings/setting_manager.h>
#include <tramoui/shared/applications.h>
