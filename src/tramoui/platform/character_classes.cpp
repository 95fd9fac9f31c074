#include <unicode/uchar.h>

#include <tramoui/platform/character_classes.h>

namespace tramoui::platform {

bool isAlphanumeric(char32_t codePoint) {
  const uint32_t category = U_GET_GC_MASK(static_cast<UChar32>(codePoint));
  return (category & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

}  // namespace tramoui::platform
