/*
 * Declares the checks behind the closed caption validator: one tests a single caption, and the
 * others take a group and hand what they find, with the captions concerned, to a callback.
 */
#pragma once

#include <tramoui/captions/caption_validator.h>

/// What `KRSCCCaptionValidator` looks for.
namespace tramoui::scc_rule {

inline constexpr CaptionProblem kExcessMediaData{CaptionErrorCode::ExcessMediaData,
                                                 "SCCCaptionExcessMediaDataErrorMsg",
                                                 "SCCClosedCaptionExcessMediaDataErrorMsg"};

// Takes no Report, since it has the test object to report through.
void testCaption(CaptionTest& test);

using Report = std::function<void(const CaptionProblem&, const BZCaption::List&)>;

// Each gets two or more captions that share the screen.
void tooManyRows(const BZCaption::List& group, const Report& report);
void mismatchedStyles(const BZCaption::List& group, const Report& report);
void popOnTimes(const BZCaption::List& group, const Report& report);
void paintOnAndRollUpTimes(const BZCaption::List& group, const Report& report);
void overlapOnScreen(const BZCaption::List& group, const Report& report);

}  // namespace tramoui::scc_rule
