#include <tramoui/shared/engine_guard.h>

namespace tramoui {

void Caller::logFailure(const ustrel::CException& exception) const {
  logFormat(
      isClassOperation ? "exception caught in +[%@ %@]: %s" : "exception caught in -[%@ %@]: %s",
      objectClass.name(), operation, exception.getMessage());
}

}  // namespace tramoui
