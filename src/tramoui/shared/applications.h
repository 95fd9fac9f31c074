#pragma once

#include <optional>
#include <string>

#include <tramoui/platform/error.h>

/// Korvid, its sibling applications, and this library itself.
namespace tramoui {

inline constexpr char KRKorvidBundleIdentifier[] = "com.velnor.Korvid";
inline constexpr char KRTellumProBundleIdentifier[] = "com.velnor.TellumPro";
inline constexpr char KRAnivoBundleIdentifier[] = "com.velnor.Anivo";

// A sibling's sources can be used only when the installed copy is newer than its previous version.
inline constexpr char KRPreviousKorvidVersionString[] = "3.0";
inline constexpr char KRPreviousTellumProVersionString[] = "7.2";
inline constexpr char KRPreviousAnivoVersionString[] = "2.4";

inline constexpr char KRRequiredKorvidVersionString[] = "3.0.3";
inline constexpr char KRRequiredTellumProVersionString[] = "7.2.1";
inline constexpr char KRRequiredAnivoVersionString[] = "2.4.1";

inline constexpr char KRKorvidBrovanLink[] = "https://brovan.example/app/korvid";
inline constexpr char KRTellumProBrovanLink[] = "https://brovan.example/app/tellum-pro";
inline constexpr char KRAnivoBrovanLink[] = "https://brovan.example/app/anivo";

inline constexpr double TramoUIVersionNumber = 303;
inline constexpr char TramoUIVersionString[] = "@(#)PROGRAM:TramoUI  PROJECT:TramoUI-303\n";

/// Of the running copy, else of the installed one. The name is spelt as hosts know it.
std::optional<std::string> KRShortVersionStringForApplicationWithBundleIdentifer(
    const std::string& bundleIdentifier);

/// Whether the library found its resources: the built-in presets, the texts, the templates. Without
/// them `error` names the folders that were looked in.
bool TramoUIHasResources(platform::Error* error = nullptr);

}  // namespace tramoui
