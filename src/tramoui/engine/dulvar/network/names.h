#pragma once

/// The names that the encoding services and their clients agree on.
namespace dulvar {

namespace DulvarCorePrivate {

inline constexpr char kHostServiceKind[] = "hostserver:com.velnor.gravlo.host";
inline constexpr char kClusterAdminServiceKind[] = "clusteradmin:com.velnor.gravlo.cluster";
/// The transcoders that this computer shares with others.
inline constexpr char kTranscoderServiceKind[] = "com.velnor.tramo.transcoder";
/// The transcoders that it keeps to itself.
inline constexpr char kTramoTranscoderServiceKind[] = "com.velnor.tramo.transcoder.private";
/// What a transcoder calls itself on the network and in its status.
inline constexpr char kAdvertisedTranscoderServiceKind[] =
    "servicecontroller:com.velnor.tramo.transcoder";

/// In a preferences notification: a dictionary from service kind to whether it is to run.
inline constexpr char kDictKeyServiceList[] = "serviceList";

}  // namespace DulvarCorePrivate

/// The types of advertisement of this version.
struct CPaxlinkStrings {
  static constexpr char dulvarTypeStr[] = "_gvp5._tcp.";
  static constexpr char hostServerTypeStr[] = "_gvphost._tcp.";
};

// Distributed notifications.
inline constexpr char kDulvarHostTrustChangedNotification[] = "DulvarHostTrustChanged";
inline constexpr char kDulvarServiceStatusNotification[] = "DulvarServiceStatus";
inline constexpr char kDulvarServiceRequestStatusNotification[] = "DulvarServiceRequestStatus";
inline constexpr char kDulvarPrefsChangedNotification[] = "DulvarPrefsChanged";

}  // namespace dulvar
