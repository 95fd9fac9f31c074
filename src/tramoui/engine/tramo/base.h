#pragma once

#include <tramoui/engine/ustrel/strings.h>
#include <tramoui/engine/ustrel/time_code.h>
#include <tramoui/engine/ustrel/url.h>
#include <tramoui/engine/ustrel/xml_object.h>

/// The engine's model: jobs, targets, settings and what they hold.
namespace tramo {

namespace platform = tramoui::platform;

using platform::Errors;
using platform::saturate;
using platform::Strings;
using ustrel::CException;
using ustrel::CFieldTable;
using ustrel::CSharedObjectRef;
using ustrel::CStringRef;
using ustrel::CTimeCode;
using ustrel::CURL;
using ustrel::IXMLObject;
using ustrel::makeRef;
using ustrel::XMLElement;

/// The domain of what the engine finds wrong with settings. A code of 0 or less is a warning.
inline constexpr char kTramoTypesErrorDomain[] = "TramoTypesErrorDomain";

}  // namespace tramo
