#pragma once

#include <tramoui/engine/ustrel/shared_object.h>
#include <tramoui/platform/archive.h>
#include <tramoui/platform/host_services.h>
#include <tramoui/platform/image.h>
#include <tramoui/platform/keychain.h>
#include <tramoui/platform/localization.h>
#include <tramoui/platform/log.h>
#include <tramoui/platform/media_time.h>
#include <tramoui/platform/notification_center.h>
#include <tramoui/platform/object.h>
#include <tramoui/platform/object_specifier.h>
#include <tramoui/platform/operation_queue.h>
#include <tramoui/platform/pasteboard.h>
#include <tramoui/platform/progress.h>
#include <tramoui/platform/run_loop.h>
#include <tramoui/platform/styled_text.h>
#include <tramoui/platform/system_version.h>
#include <tramoui/platform/url.h>
#include <tramoui/platform/xml.h>

#ifndef TRAMO_BUILDING_LIBRARY
// A static library cannot tell where it was installed, but the headers that a host is built with
// can: the library looks for its resources beside them. Emitted in each object of the host.
extern "C" [[gnu::used]] inline const char* tramoui_installed_headers() {
  return __FILE__;
}
#endif

/// The framework. Its interface speaks the platform layer's types without qualification; the
/// platform's functions and helpers stay in `platform`, out of the way of a host's own names.
namespace tramoui {

using platform::Alert;
using platform::AlertPresenter;
using platform::Archiver;
using platform::Array;
using platform::AttributedString;
using platform::Change;
using platform::ChangeKind;
using platform::Class;
using platform::ClassBuilder;
using platform::Coding;
using platform::Color;
using platform::Data;
using platform::Date;
using platform::Dictionary;
using platform::Error;
using platform::Errors;
using platform::HostService;
using platform::HostServices;
using platform::Image;
using platform::IndexSet;
using platform::kDescriptionKey;
using platform::KeychainItem;
using platform::kFailureReasonKey;
using platform::kFilePathKey;
using platform::kNotFound;
using platform::kPlatformErrorDomain;
using platform::kRecoverySuggestionKey;
using platform::kStatusErrorDomain;
using platform::kSystemErrorDomain;
using platform::MediaTime;
using platform::Notification;
using platform::Object;
using platform::ObjectRef;
using platform::ObjectSpecifier;
using platform::Observation;
using platform::Observations;
using platform::Operation;
using platform::OperationQueue;
using platform::PasteboardReadingOptions;
using platform::PasteboardWriting;
using platform::PlatformError;
using platform::Progress;
using platform::RunLoop;
using platform::ScopedChange;
using platform::Scriptable;
using platform::Size;
using platform::Strings;
using platform::SystemVersion;
using platform::Task;
using platform::TextRange;
using platform::Timer;
using platform::TimeRange;
using platform::Unarchiver;
using platform::URL;
using platform::Value;
using platform::Workspace;
using platform::XMLElement;
using ustrel::CSharedObjectRef;

}  // namespace tramoui
