#pragma once

#include <tramoui/engine/ustrel/shared_object.h>
#include <tramoui/platform/localization.h>
#include <tramoui/platform/log.h>
#include <tramoui/platform/object.h>

/// The framework. It speaks the platform layer's vocabulary without qualification.
namespace tramoui {

using namespace platform;
using ustrel::CSharedObjectRef;

}  // namespace tramoui
