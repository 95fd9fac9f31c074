#pragma once

#include <tramoui/engine/ustrel/xml_object.h>

namespace dulvar {

/// The domain of what job actions find wrong. A code of 0 or less is a warning.
inline constexpr char DulvarTypesErrorDomain[] = "DulvarTypesErrorDomain";

class CJobAction {
 public:
  enum class Validation { WillFail = 0, MayFail = 1 };

  static Validation validationFromErrorCode(int64_t code) {
    return code <= 0 ? Validation::MayFail : Validation::WillFail;
  }
};

}  // namespace dulvar
