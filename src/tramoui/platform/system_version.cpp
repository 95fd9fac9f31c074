/*
 * Splits a kernel release string at its dots and pads or cuts the pieces to three, so that
 * "6.8.0-45-generic" gives 6, 8 and 0.
 */
#include <sys/utsname.h>

#include <tramoui/platform/numeric.h>
#include <tramoui/platform/system_version.h>
#include <tramoui/platform/text.h>

namespace tramoui::platform {

SystemVersion SystemVersion::current() {
  utsname system{};
  uname(&system);
  return parse(system.release);
}

SystemVersion SystemVersion::parse(std::string_view text) {
  auto pieces = split(text, '.');
  pieces.resize(3);
  return {leadingInteger(pieces[0]), leadingInteger(pieces[1]), leadingInteger(pieces[2])};
}

}  // namespace tramoui::platform
