/*
 * Holds a wrapper for the length of an edit and pairs a `willEdit()` that answered an owner with
 * `didEdit()`.
 */
#include <tramoui/shared/engine_wrapper.h>

namespace tramoui {

using namespace platform;

const Class& EngineWrapper::classInfo() {
  static const Class info = describe<Self, Object>("EngineWrapper");
  return info;
}

EngineWrapper::OpenEdit::OpenEdit(EngineWrapper& wrapper)
    : wrapper_(wrapper), self_(retain(&wrapper)), owner_(wrapper.willEdit()) {}

EngineWrapper::OpenEdit::~OpenEdit() {
  // Guarded because an exception that leaves a destructor ends the program.
  if (owner_) guarded({&wrapper_, "didEdit"}, [&] { wrapper_.didEdit(*owner_); });
}

}  // namespace tramoui
