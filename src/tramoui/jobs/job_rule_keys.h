#pragma once

#include <string_view>

/// The keys under which a job caches the results of its rules, in the order of the rules, and the
/// sets of them that each kind of change puts out of date.
namespace tramoui::job_rule {

using Key = std::string_view;

/// The name of the delegate's class follows.
inline constexpr Key kDelegatePrefix = "KR_delegateErrorKey_";
inline constexpr Key kSourceNotFound = "KRJobSourceNotFoundErrorKey";
inline constexpr Key kIncompleteSource = "KRIncompleteSourceWarningKey";
inline constexpr Key kNoTargets = "KRJobHasNoTargetsErrorKey";
inline constexpr Key kNoLanguage = "KRJobDoesNotHaveLanguageIdentifierErrorKey";
inline constexpr Key kNoTerritory = "KRJobDoesNotHaveTerritoryCountryCodeErrorKey";
inline constexpr Key kNoInitialMarker = "KRPrimaryVideoDoesNotHaveInitialMarkerErrorKey";
inline constexpr Key kChapterImages = "KRPrimaryVideoChapterMarkerImageOutOfRangeErrorKey";
inline constexpr Key kNoBurnedLanguage = "KRJobDoesNotHaveBurnedSubtitlesLanguageIdentifierKey";
inline constexpr Key kNoDolbyVisionFile = "KRHDRPreviewHasDolbyVisionFileKey";
inline constexpr Key kSubtitlesAndBurned = "KRJobHasSubtitlesAndBurnedInSubtitlesKey";
inline constexpr Key kVideoCodec = "KRJobHasInvalidVideoCodecErrorKey";
inline constexpr Key k360Cropping = "KR360MetadataInvalidEquirectCroppingDimensionsErrorKey";
inline constexpr Key k360Yaw = "KR360MetadataInvalidViewOriginYawErrorKey";
inline constexpr Key k360Pitch = "KR360MetadataInvalidViewOriginPitchErrorKey";
inline constexpr Key k360Roll = "KR360MetadataInvalidViewOriginRollErrorKey";
inline constexpr Key kCaptionSets = "KRSubtitleErrorsKey";
inline constexpr Key kJobAction = "KRJobActionErrorsKey";
inline constexpr Key kJobActionSource = "KRJobActionSourceErrorsKey";
inline constexpr Key kBackgroundImage = "KRBackgroundImageWillBeScaledErrorKey";
inline constexpr Key kCinematicVideo = "KRCinematicVideoInvalidTranscodeWarningKey";
inline constexpr Key kTargets = "KRTargetErrorsKey";
inline constexpr Key kAudioOnlyTargets = "KRJobVideoOnlyTargetAudioOnlyErrorsKey";
inline constexpr Key kVideoOnlyTargets = "KRJobAudioOnlyTargetVideoOnlyErrorsKey";
inline constexpr Key kColorClipping = "KRSourceColorSpaceClippingErrorsKey";
inline constexpr Key k360Format = "KR360MetadataIncompatibleWithOutputFormatErrorsKey";
inline constexpr Key k360Projection = "KR360MetadataIncompatibleProjectionForOutputFormatErrorsKey";
inline constexpr Key kHDRColorSpace = "KRHDRMetadataIncompatibleOutputColorSpaceErrorsKey";
inline constexpr Key kHDRFields = "KRHDRMetadataInvalidFieldValuesErrorsKey";

inline constexpr Key kAfterTypeChange[] = {
    kSourceNotFound,     kIncompleteSource, kNoLanguage,       kNoTerritory,
    kNoInitialMarker,    kChapterImages,    kNoBurnedLanguage, kNoDolbyVisionFile,
    kSubtitlesAndBurned, kVideoCodec,       kHDRFields};

inline constexpr Key kAfterEncoderSettingsChange[] = {
    kJobAction,        kBackgroundImage, kVideoCodec,    kAudioOnlyTargets,
    kVideoOnlyTargets, kColorClipping,   k360Format,     k360Projection,
    kHDRColorSpace,    kTargets,         kCinematicVideo};

inline constexpr Key kAfterJobActionChange[] = {kJobAction, kBackgroundImage, kJobActionSource};

inline constexpr Key kAfterSourceChange[] = {
    kSourceNotFound,  kIncompleteSource, kNoTargets,        kNoLanguage,        kNoTerritory,
    kNoInitialMarker, kChapterImages,    kNoBurnedLanguage, kNoDolbyVisionFile, kSubtitlesAndBurned,
    k360Cropping,     k360Yaw,           k360Pitch,         k360Roll,           kJobActionSource,
    kCinematicVideo,  kAudioOnlyTargets, kVideoOnlyTargets, kColorClipping,     k360Format,
    k360Projection,   kHDRColorSpace,    kHDRFields};

/// Also after a change of the in or out point.
inline constexpr Key kAfterMarkerChange[] = {kNoInitialMarker, kChapterImages};

}  // namespace tramoui::job_rule
