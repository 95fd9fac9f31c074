#include <algorithm>
#include <iostream>

#include <tramoui/tramoui.h>

// minimal-host                      lists the built-in presets
// minimal-host SOURCE PRESET BATCH  writes a batch that makes SOURCE with the preset of that path
int main(int count, char** words) {
  using namespace tramoui;
  HostServices::shared().setBundleIdentifier("org.example.minimal-host");
  if (Error missing; !TramoUIHasResources(&missing)) {
    std::cerr << missing.localizedDescription() << '\n';
    return 2;
  }
  const auto presets = SettingManager::defaultManager()->factorySettings()->allSettings();
  if (count == 1) {
    for (const auto& preset : presets) std::cout << preset->path() << '\n';
    return presets.empty() ? 2 : 0;
  }
  if (count != 4) return 2;
  const auto batch = TramoJobBatch::init();
  const auto job = batch->createJobWithPath(words[1]);
  const auto preset = std::ranges::find(presets, words[2], &Setting::path);
  if (!job || preset == presets.end()) return 2;
  std::cout << job->createTargetForSetting(*preset)->destinationPath() << '\n';
  // Reading the list starts the checks, and those of captions report through the run loop.
  batch->validationErrors();
  const auto progress = batch->validationProgress();
  RunLoop::main().runUntil([&] { return progress->isFinished(); }, 600);
  for (const Error& problem : batch->validationErrors()) {
    std::cout << problem.localizedDescription() << '\n';
    if (IsTramoUIWillFailError(problem)) return 1;
  }
  batch->finalize();
  return batch->writeToFile(words[3]) ? 0 : 2;
}
