#include "readers.h"

#include <tramoui/platform/path.h>

#include "support/support.h"

namespace tramoui::test {

void PrintTo(const Reader& reader, std::ostream* out) {
  *out << reader.name;
}

class Readers : public testing::TestWithParam<Reader> {};

// Seeds that were refused would leave the fuzzer with nothing but the way out to explore.
TEST_P(Readers, TakeTheirSeedsAndSurviveTheInputsThatOnceShowedAFault) {
  const Reader& reader = GetParam();
  makeInputMedia();
  for (const std::string& seed : seedsOf(reader)) EXPECT_TRUE(feed(reader, seed)) << seed;

  const std::string folder = appendingPathComponent(TRAMO_FUZZ_CASES, reader.name);
  for (const std::string& name : directoryContents(folder).value_or(Strings())) {
    SCOPED_TRACE(name);
    feed(reader, readFile(appendingPathComponent(folder, name)).value());
  }
}

INSTANTIATE_TEST_SUITE_P(, Readers, testing::ValuesIn(readers().begin(), readers().end()),
                         testing::PrintToStringParamName());

}  // namespace tramoui::test
