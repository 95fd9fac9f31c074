// The managers are only ever started in the copies of this process, so each of those is a new
// launch of the host.

#include <algorithm>
#include <climits>

#include <tramoui/job_actions/simple_actions.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/user_defaults.h>
#include <tramoui/settings/destination_manager.h>
#include <tramoui/settings/setting_manager.h>

#include "support/batches.h"
#include "support/interruption.h"

namespace tramoui::test {
namespace {

using Launch = std::function<bool()>;
/// The content of each file by its path; for a link, what it says.
using Files = std::map<std::string, std::string>;

constexpr std::string_view kLink = "link to ";

Files filesIn(const std::string& folder) {
  Files files;
  for (const std::string& name : directoryContents(folder).value_or(Strings())) {
    const std::string path = appendingPathComponent(folder, name);
    if (isSymbolicLink(path)) {
      files[path] = std::string(kLink) + *linkDestination(path);
    } else if (isDirectory(path)) {
      files.merge(filesIn(path));
    } else {
      files[path] = *readFile(path);
    }
  }
  return files;
}

void restoreHome(const Files& files) {
  removeItem(homeDirectory());
  for (const auto& [path, content] : files) {
    createDirectory(deletingLastPathComponent(path));
    content.starts_with(kLink) ? writeSymbolicLink(path, content.substr(kLink.size()))
                               : writeFile(path, content);
  }
}

Strings temporariesIn(const Files& files) {
  Strings found;
  for (const auto& [path, content] : files) {
    if (lastPathComponent(path).starts_with(".tramo-")) found.push_back(path);
  }
  return found;
}

bool hasContent(const Files& files, const std::string& content) {
  return std::ranges::any_of(files, [&](const auto& file) { return file.second == content; });
}

void expectOldOrNew(const Files& found, const Files& old, const Files& saved) {
  for (const auto& [path, content] : old) {
    if (!saved.contains(path)) continue;
    ASSERT_TRUE(found.contains(path)) << path;
    EXPECT_THAT(found.at(path), testing::AnyOf(content, saved.at(path))) << path;
  }
  // What comes, goes or is renamed is whole too.
  for (const auto& [path, content] : found) {
    if (!old.contains(path) && !saved.contains(path)) continue;
    EXPECT_TRUE(hasContent(old, content) || hasContent(saved, content)) << path;
  }
}

/// Kills `save` before each of its changes of the disk in turn, starting every time from what
/// `prepare` left. Each file must be in its old or its new form, and `relaunch` must succeed and,
/// saving again, clear away what the killed save left.
void killAtEveryMoment(const Launch& prepare, const Launch& save, const Launch& relaunch) {
  const CapturedLog log;
  const Ending prepared = runUntilChange(INT_MAX, prepare);
  if (prepared == Ending::NotTraceable) GTEST_SKIP() << "This system does not allow ptrace.";
  ASSERT_EQ(prepared, Ending::Finished);
  const Files old = filesIn(homeDirectory());
  ASSERT_EQ(runUntilChange(INT_MAX, save), Ending::Finished);
  const Files saved = filesIn(homeDirectory());
  ASSERT_NE(old, saved);

  for (int moment = 0; !testing::Test::HasFailure(); ++moment) {
    SCOPED_TRACE("after " + std::to_string(moment) + " changes");
    restoreHome(old);
    if (const Ending ending = runUntilChange(moment, save); ending != Ending::Killed) {
      EXPECT_EQ(ending, Ending::Finished);
      EXPECT_GE(moment, 3) << "Every save writes, syncs and renames.";
      return;
    }
    expectOldOrNew(filesIn(homeDirectory()), old, saved);
    EXPECT_EQ(runUntilChange(INT_MAX, relaunch), Ending::Finished);
    EXPECT_THAT(temporariesIn(filesIn(homeDirectory())), testing::IsEmpty());
  }
}

// Every save syncs what it writes, and each test saves hundreds of times: in memory where it can.
class KilledSave : public testing::Test {
 protected:
  void SetUp() override {
    std::string folder = "/dev/shm/tramoui-home-XXXXXX";
    if (!isDirectory("/dev/shm") || !mkdtemp(folder.data())) return;
    home_ = folder;
    setenv("HOME", home_.c_str(), 1);
  }

  void TearDown() override {
    if (!home_.empty()) removeItem(home_);
  }

 private:
  std::string home_;
};

TEST_F(KilledSave, OfABatchAndItsHistoryCopy) {
  const std::string path = homeDirectory() + "/Batch.korvidJobBatch";
  const auto batch = batchOf({jobFor(scratch("a.mov"), {})});
  const auto save = [&] {
    return batch->writeToFile(path) && batch->writeNonFinalizedBatchToHistory();
  };
  const auto edit = [&] {
    batch->setName("Edited");
    return save();
  };
  killAtEveryMoment(save, edit, [&] {
    const auto opened = TramoJobBatch::batchWithContentsOfFile(path);
    return opened && opened->jobCount() == 1 && opened->writeToFile(path) &&
           opened->writeNonFinalizedBatchToHistory();
  });
}

TEST_F(KilledSave, OfTheSettingLibraryLosesNoPresetNorTheDefault) {
  const Strings kept = {"Edited", "Left", "Right", "Renamed", "Moved", "Nested"};
  const auto prepare = [&] {
    const auto manager = SettingManager::defaultManager();
    const auto group = SettingGroup::initWithName("Group");
    group->setJobAction(JobAction::OpenJobAction());
    manager->userSettings()->addChildren({group, soundSetting("Removed")});
    for (const std::string& name : kept) {
      const auto setting = soundSetting(name);
      setting->setDescription("Made as " + name);
      (name == "Nested" ? group : manager->userSettings())->addChild(setting);
    }
    manager->setDefaultSetting(manager->userSettings()->settingWithName("Renamed"));
    return manager->save();
  };
  const auto edit = [] {
    const auto library = SettingManager::defaultManager()->userSettings();
    const auto left = library->settingWithName("Left");
    library->settingWithName("Right")->setName("Left");
    left->setName("Right");
    library->settingWithName("Edited")->setExtension("aif");
    library->settingWithName("Renamed")->setName("Anew");
    library->removeChild(library->settingWithName("Removed"));
    library->groupWithName("Group")->addChild(library->settingWithName("Moved"));
    library->groupWithName("Group")->setName("Other");
    return SettingManager::defaultManager()->save();
  };
  killAtEveryMoment(prepare, edit, [&] {
    const auto manager = SettingManager::defaultManager();
    const auto isLost = [&](const std::string& name) {
      return manager->userSettings()->settingsMatching("Made as " + name).empty();
    };
    const auto chosen = std::dynamic_pointer_cast<Setting>(manager->defaultSetting());
    return std::ranges::none_of(kept, isLost) && chosen &&
           chosen->description() == "Made as Renamed" && manager->save();
  });
}

TEST_F(KilledSave, OfTheDestinationTemplates) {
  const auto add = [](const char* name) {
    const auto added = DestinationTemplate::initWithName(name, "file:///tmp/", "%B", true);
    DestinationMgr::defaultManager()->userDestinations()->addDestination(added);
    DestinationMgr::defaultManager()->setDefaultTemplate(added);
  };
  const auto prepare = [&] {
    for (const char* name : {"Edited", "Removed", "Renamed"}) add(name);
    return DestinationMgr::defaultManager()->writeTemplates();
  };
  const auto edit = [&] {
    const auto group = DestinationMgr::defaultManager()->userDestinations();
    group->destinationWithName("Edited")->setFormat("%B-%t");
    group->destinationWithName("Renamed")->setName("Anew");
    group->removeDestination(group->destinationWithName("Removed"));
    add("Added");
    return DestinationMgr::defaultManager()->writeTemplates();
  };
  killAtEveryMoment(prepare, edit, [] {
    const auto manager = DestinationMgr::defaultManager();
    const auto group = manager->userDestinations();
    return group->hasDestinationNamed("Edited") &&
           group->hasDestinationNamed("Renamed") != group->hasDestinationNamed("Anew") &&
           manager->defaultTemplate() && manager->writeTemplates();
  });
}

TEST_F(KilledSave, OfTheDefaults) {
  const auto store = [](const char* key) {
    UserDefaults::standard().setObject(true, key);
    return UserDefaults::standard().synchronize();
  };
  killAtEveryMoment([&] { return store("old"); }, [&] { return store("new"); },
                    [&] { return UserDefaults::standard().boolForKey("old") && store("later"); });
}

}  // namespace
}  // namespace tramoui::test
