// The libFuzzer program that scripts/fuzz runs. TRAMO_READER names the reader, and the seeds are
// written to the folder "seeds" of the scratch folder. Without a reader it lists them.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "readers.h"
#include "support/support.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using namespace tramoui;
using namespace tramoui::test;

const Reader* chosen = nullptr;

// clang-format off
constexpr std::string_view kExtremes[] = {
    "", "0", "1", "2", "3", "4", "-1", "0.5", "99", "255", "65536", "2147483647", "-2147483648",
    "4294967295", "9223372036854775807", "-9223372036854775808", "18446744073709551615", "1e308",
    "-1e308", "1e-308", "nan", "inf", "yes", "no", "..", "/", "%00", "%n", "&#0;", "\xFF"};
// clang-format on

// Most inputs are text, which a change of random bytes only makes malformed. This puts an extreme
// or another of the text's own words in place of a word or a number.
void replaceWord(std::string& text, std::minstd_rand& random) {
  const auto pickWord = [&] {
    const char* letters = random() % 2 ? "0123456789" : "\"";
    size_t start = text.find_first_of(letters, random() % text.size());
    if (start == text.npos) return std::pair<size_t, size_t>(text.size(), 0);
    if (text[start] != '"') return std::pair(start, text.find_first_not_of(letters, start) - start);
    start = std::min(text.find("=\"", start), text.size() - 1) + 1;
    start = std::min(start + 1, text.size());
    return std::pair(start, text.find('"', start) - start);
  };
  const auto [start, length] = pickWord();
  const auto [otherStart, otherLength] = pickWord();
  text.replace(start, length,
               random() % 5 ? std::string(kExtremes[random() % std::size(kExtremes)])
                            : text.substr(otherStart, otherLength));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* name = std::getenv("TRAMO_READER");
  for (const Reader& reader : readers()) {
    if (!name) std::puts(std::string(reader.name).c_str());
    if (name && reader.name == name) chosen = &reader;
  }
  if (!chosen) std::exit(name ? EXIT_FAILURE : EXIT_SUCCESS);

  GTEST_FLAG_SET(throw_on_failure, true);
  makeInputMedia();
  int number = 0;
  for (const std::string& seed : seedsOf(*chosen)) {
    scratchFile("seeds/" + std::to_string(++number), seed);
  }
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
  std::minstd_rand random(seed);
  if (size == 0 || random() % 3 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  std::string text(data, data + size);
  replaceWord(text, random);
  return text.copy(reinterpret_cast<char*>(data), maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  feed(*chosen, {reinterpret_cast<const char*>(data), size});
  return 0;
}
