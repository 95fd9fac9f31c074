#pragma once

#include <string_view>

/// The keys under which a batch caches the results of its rules, in the order of the rules.
namespace tramoui::batch_rule {

using Key = std::string_view;

inline constexpr Key kNoJobs = "KRBatchHasNoJobsErrorKey";
inline constexpr Key kDuplicateOutputs = "KRBatchDuplicateOutputURLKey";
inline constexpr Key kFirewall = "KRBatchFirewallBlockingExternalServicesErrorKey";
inline constexpr Key kFileSharing = "KRBatchSMBSharingSetupErrorKey";
inline constexpr Key kBaseDirectories = "KRBatchBaseDirectoriesForAutomaticFileSharingErrorKey";
inline constexpr Key kServiceAvailability = "KRBatchServiceAvailabilityErrorKey";
inline constexpr Key kServiceUsability = "KRBatchServiceUsabilityErrorKey";
inline constexpr Key kAction = "KRBatchActionErrorsKey";
inline constexpr Key kJobs = "KRJobErrors";

/// An insertion or a removal also drops `kNoJobs`.
inline constexpr Key kAfterJobListChange[] = {
    kDuplicateOutputs,    kFirewall,         kFileSharing, kBaseDirectories,
    kServiceAvailability, kServiceUsability, kJobs};

}  // namespace tramoui::batch_rule
