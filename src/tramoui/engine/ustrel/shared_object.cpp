#include <tramoui/engine/ustrel/shared_object.h>
#include <tramoui/platform/log.h>

namespace ustrel {

void CSharedObject::check(const CSharedObject* object) {
  if (!object) {
    platform::logLine("an empty engine handle was used");
    throw CException("empty handle", CException::Type::EmptyHandle);
  }
  if (object->isFailing_) throw CException("the engine object has failed");
}

}  // namespace ustrel
