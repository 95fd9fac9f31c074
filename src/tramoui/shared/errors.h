#pragma once

#include <tramoui/shared/base.h>

namespace tramoui {

inline constexpr char TramoUIErrorDomain[] = "TramoUIErrorDomain";

// Keys of an error's user information, beside those of the platform.
inline constexpr char KRErrorKindKey[] = "KRErrorKind";
/// The object at fault, which the error does not keep alive.
inline constexpr char KRErrorUnderlyingObjectKey[] = "KRErrorUnderlyingObject";
/// The name of a host action that helps with the problem.
inline constexpr char KRErrorAppSelectorKey[] = "KRErrorAppSelector";
/// False when the host cannot select the object at fault.
inline constexpr char KRSelectableKey[] = "KRSelectable";
inline constexpr char KRLearnMoreURLString[] = "KRLearnMoreURLString";

enum class ErrorKind { Warning = 1, Error = 2 };

/// The codes of `TramoUIErrorDomain`. The package rules of productions have small codes of their
/// own, and the caption rules have 1060 to 1080.
enum class ErrorCode {
  DuplicateSettingName = 1000,
  DuplicateGroupName = 1001,
  DuplicateDestinationName = 1002,
  SettingNameTooLong = 1003,
  GroupNameTooLong = 1004,
  HorizontalCroppingTooLarge = 1005,
  VerticalCroppingTooLarge = 1006,
  HorizontalPaddingTooLarge = 1007,
  VerticalPaddingTooLarge = 1008,
  InvalidAudioFile = 1009,
  InvalidVideoFile = 1010,
  BatchHasNoJobs = 1012,
  DuplicateOutputFiles = 1013,
  FirewallBlocksServices = 1014,
  FileSharingNotSetUp = 1015,
  FileSharingTool = 1016,
  BaseDirectoriesNotCreated = 1017,
  HostsNotAvailable = 1018,
  HostsNotUsable = 1019,
  CaptionSetHasNoLanguage = 1020,
  CaptionFileNotFound = 1021,
  DuplicateCaptionSets = 1022,
  DuplicateCaptionFileNames = 1023,
  NoActiveCaptions = 1024,
  SourceNotUsable = 1025,
  JobHasNoTargets = 1026,
  JobHasNoLanguage = 1027,
  PreviewHasNoTerritory = 1028,
  NoInitialMarker = 1029,
  ChapterImageOutOfRange = 1030,
  NoBurnedSubtitlesLanguage = 1031,
  SubtitlesAndBurnedSubtitles = 1032,
  InvalidVideoCodec = 1033,
  BackgroundImageWillBeScaled = 1034,
  AudioTargetWithoutAudio = 1035,
  VideoTargetWithoutVideo = 1036,
  ColorSpaceClipped = 1037,
  NoDolbyVisionFile = 1038,
  AudioLanguagesNotUnique = 1039,
  Incompatible360Metadata = 1040,
  Invalid360Cropping = 1042,
  Invalid360Yaw = 1043,
  Invalid360Pitch = 1044,
  Invalid360Roll = 1045,
  IncompatibleHDRColorSpace = 1046,
  InvalidHDRMetadata = 1048,
  EncoderNoLongerSupported = 1049,
  StereoscopicDecodeNotSupported = 1050,
  OutputFolderMissing = 1051,
  OutputFolderNotWritable = 1052,
  OutputFileExists = 1053,
  OutputNameTooLong = 1054,
  IncompleteStereoscopicSource = 1055,
  VolumeNameTooLong = 1056,
  CaptionImportFailed = 1058,
  InvalidCinematicTranscode = 1082,
  InPointAfterOutPoint = 1083,
  PointPastSourceEnd = 1084,
};

/// `error` as an entry of a validation list: with a kind and an object at fault.
Error attributed(const Error& error, ErrorKind kind, const Object* atFault);

/// What a rule reports. `Code` is `ErrorCode` or a subsystem's own enumeration.
template <class Code>
Error validationError(Code code, const Object* atFault, std::string description) {
  return attributed({TramoUIErrorDomain, code, std::move(description)}, ErrorKind::Error, atFault);
}

template <class Code>
Error validationWarning(Code code, const Object* atFault, std::string description) {
  return attributed({TramoUIErrorDomain, code, std::move(description)}, ErrorKind::Warning,
                    atFault);
}

/// What the check of a proposed value, or an initializer, reports: it has no kind.
Error valueError(ErrorCode code, std::string description,
                 const std::optional<std::string>& recoverySuggestion = std::nullopt);

/// The engine's findings as entries of a validation list; a code of 0 or less is a warning.
Errors remakeEngineErrors(const Errors& errors, const Object* atFault);

/// The value for `KRErrorUnderlyingObjectKey`.
Value objectAtFaultValue(const Object* object);
/// Null when there is none, or when it has gone.
ObjectRef objectAtFault(const Error& error);

Error NSErrorFromJobActionValidationError(int64_t code, std::string description);

/// Whether `error` is a warning, and whether it stops a batch. A foreign error may be neither.
bool IsTramoUIMayFailError(const Error& error);
bool IsTramoUIWillFailError(const Error& error);

}  // namespace tramoui
