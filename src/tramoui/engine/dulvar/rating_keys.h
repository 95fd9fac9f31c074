#pragma once

namespace dulvar {

/// In the user defaults: a dictionary of what the user has achieved, by which the host decides when
/// to ask for a rating.
inline constexpr char KRDisplayRatingReviewDialogKey[] = "KRDisplayRatingReviewDialog";
inline constexpr char KRCompletedCustomerSettingsKey[] = "KRCompletedCustomerSettings";

}  // namespace dulvar
