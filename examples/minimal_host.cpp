#include <iostream>

#include <tramoui/tramoui.h>

// minimal-host SOURCE SETTING BATCH
int main(int count, char** words) {
  using namespace tramoui;
  const auto batch = TramoJobBatch::init();
  const auto job = count == 4 ? batch->createJobWithPath(words[1]) : nullptr;
  const auto setting = job ? Setting::initWithContentsOfFile(words[2]) : nullptr;
  if (!setting) return 2;
  std::cout << job->createTargetForSetting(setting)->destinationPath() << '\n';
  for (const Error& problem : batch->validationErrors()) {
    std::cout << problem.localizedDescription() << '\n';
    if (IsTramoUIWillFailError(problem)) return 1;
  }
  batch->finalize();
  return batch->writeToFile(words[3]) ? 0 : 2;
}
