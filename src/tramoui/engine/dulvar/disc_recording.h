#pragma once

namespace dulvar {

/// Posted when a disc recorder comes or goes.
inline constexpr char DRDeviceManagerDidChangeDeviceList[] = "DRDeviceManagerDidChangeDeviceList";

}  // namespace dulvar
