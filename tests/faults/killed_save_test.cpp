// The managers are only ever started in the copies of this process, so each of those is a new
// launch of the host.

#include <algorithm>
#include <chrono>
#include <climits>
#include <random>
#include <span>
#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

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
  // The renamed template is not the default: a rename commits at once and takes the default entry
  // along, a whole state between the old and the new that the store scenarios below accept.
  const auto prepare = [&] {
    for (const char* name : {"Renamed", "Removed", "Edited"}) add(name);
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

// The stores below are seen as a whole: as the text of what a new launch reads of them.

/// Runs `work` in a copy of this process and answers the text that it made.
std::string inNewLaunch(const std::function<std::string()>& work) {
  int ends[2];
  if (pipe(ends) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    std::string text;
    try {
      text = work();
    } catch (const std::exception& exception) {
      text = std::string("threw: ") + exception.what();
    }
    for (std::string_view rest = text; !rest.empty();) {
      const ssize_t count = write(ends[1], rest.data(), rest.size());
      if (count <= 0) break;
      rest.remove_prefix(count);
    }
    _exit(0);
  }
  close(ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t count; (count = read(ends[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, count);
  close(ends[0]);
  waitpid(child, nullptr, 0);
  return text;
}

/// A store of many files, or a file: how it is made, saved again as it is, and seen.
struct Store {
  Launch prepare;
  Launch save;
  std::function<std::string()> view;
};

struct Edit {
  Launch make;
  /// Whether the store commits it at once, as the templates do their additions, removals and
  /// renames: a kill between the edits may leave the store after any of those.
  bool isCommitted = false;
};

/// The edits of a store, which the store's save follows in the same launch.
struct Scenario {
  const char* name;
  std::vector<Edit> edits;

  bool change() const {
    return std::ranges::all_of(edits, [](const Edit& edit) { return edit.make(); });
  }
};

// A launch that finds less than it should throws, which ends its copy as a failure.
template <class Item>
std::shared_ptr<Item> found(std::shared_ptr<Item> item, std::string_view name) {
  if (!item) throw std::runtime_error("There is no " + std::string(name) + ".");
  return item;
}

std::shared_ptr<SettingGroup> library() {
  return SettingManager::defaultManager()->userSettings();
}

std::shared_ptr<Setting> preset(const std::string& name) {
  return found(library()->settingWithName(name), name);
}

std::shared_ptr<SettingGroup> group(const std::string& name) {
  return found(library()->groupWithName(name), name);
}

void describe(const SettingGroup& group, const std::string& path, Strings& lines) {
  for (const auto& setting : group.settings()) {
    lines.push_back(path + setting->name().value_or("") + " | " + setting->description() + " | " +
                    setting->extension().value_or(""));
  }
  for (const auto& child : group.groups()) {
    lines.push_back(path + child->name().value_or("") + "/");
    describe(*child, lines.back(), lines);
  }
}

// Each preset tells who it was made as, so that the default shows by what it is, not its name.
const Store kLibrary{
    .prepare =
        [] {
          const auto manager = SettingManager::defaultManager();
          for (const char* name : {"Group", "Box"}) {
            manager->userSettings()->addChild(SettingGroup::initWithName(name));
          }
          for (const auto& [name, folder] : {std::pair("Left", ""),
                                             {"Right", ""},
                                             {"Edited", ""},
                                             {"Kept1", ""},
                                             {"Kept2", ""},
                                             {"Nested", "Group"},
                                             {"Boxed", "Box"}}) {
            const auto setting = soundSetting(name);
            setting->setDescription(std::string("Made as ") + name);
            (*folder ? group(folder) : manager->userSettings())->addChild(setting);
          }
          manager->setDefaultSetting(preset("Right"));
          return manager->save();
        },
    .save = [] { return SettingManager::defaultManager()->save(); },
    .view =
        [] {
          Strings lines;
          describe(*library(), "", lines);
          std::ranges::sort(lines);
          const auto chosen = std::dynamic_pointer_cast<Setting>(
              SettingManager::defaultManager()->defaultSetting());
          lines.push_back("default: " + (chosen ? chosen->description() : "none"));
          return join(lines, "\n");
        },
};

bool swapLeftAndRight() {
  const auto left = preset("Left");
  preset("Right")->setName("Left");
  left->setName("Right");
  return true;
}

const Scenario kLibraryChanges[] = {
    {"SwapOfTwoPresets", {{swapLeftAndRight}}},
    {"SwapOfTwoGroups", {{[] {
       const auto box = group("Box");
       group("Group")->setName("Box");
       box->setName("Group");
       return true;
     }}}},
    {"RenameOfAGroup", {{[] {
       group("Group")->setName("Other");
       return true;
     }}}},
    {"Edit", {{[] {
       preset("Edited")->setExtension("aif");
       return true;
     }}}},
    {"Removal", {{[] {
       library()->removeChild(preset("Kept2"));
       return true;
     }}}},
    {"ChangeOfDefault", {{[] {
       SettingManager::defaultManager()->setDefaultSetting(preset("Left"));
       return true;
     }}}},
    {"AllOfThem", {{[] {
       SettingManager::defaultManager()->setDefaultSetting(preset("Left"));
       swapLeftAndRight();
       preset("Edited")->setExtension("aif");
       group("Group")->setName("Other");
       library()->removeChild(preset("Kept2"));
       return true;
     }}}},
};

std::shared_ptr<DestinationGroup> templates() {
  return DestinationMgr::defaultManager()->userDestinations();
}

std::shared_ptr<DestinationTemplate> destination(const std::string& name) {
  return found(templates()->destinationWithName(name), name);
}

// Each template has a folder of its own, so that the default shows by what it is.
const Store kTemplates{
    .prepare =
        [] {
          for (const char* name : {"A", "B", "C"}) {
            templates()->addDestination(DestinationTemplate::initWithName(
                name, std::string("file:///tmp/") + name + "/", "%B", true));
          }
          DestinationMgr::defaultManager()->setDefaultTemplate(destination("B"));
          return DestinationMgr::defaultManager()->writeTemplates();
        },
    .save = [] { return DestinationMgr::defaultManager()->writeTemplates(); },
    .view =
        [] {
          Strings lines;
          for (const auto& member : templates()->destinations()) {
            lines.push_back(member->name().value_or("") + " | " + member->format().value_or("") +
                            " | " + member->parentURL().value_or(""));
          }
          std::ranges::sort(lines);
          const auto chosen = DestinationMgr::defaultManager()->defaultTemplate();
          lines.push_back("default: " + (chosen ? chosen->name().value_or("") + " | " +
                                                      chosen->parentURL().value_or("")
                                                : "none"));
          return join(lines, "\n");
        },
};

Edit rename(const char* from, const char* to) {
  return {[=] {
            destination(from)->setName(to);
            return true;
          },
          true};
}

const Edit kEditOfC{[] {
  destination("C")->setFormat("%B-%t");
  return true;
}};

const Scenario kTemplateChanges[] = {
    {"CycleOfNames", {rename("A", "X"), rename("B", "A"), rename("X", "B")}},
    {"Edit", {kEditOfC}},
    {"Removal",
     {{[] {
         templates()->removeDestination(destination("C"));
         return true;
       },
       true}}},
    {"ChangeOfDefault", {{[] {
       DestinationMgr::defaultManager()->setDefaultTemplate(destination("C"));
       return true;
     }}}},
    {"AllOfThem", {rename("A", "X"), rename("B", "A"), rename("X", "B"), kEditOfC}},
};

const Store kDefaults{
    .prepare =
        [] {
          for (const char* key : {"a", "b", "c"}) UserDefaults::standard().setObject(key, key);
          return UserDefaults::standard().synchronize();
        },
    .save = [] { return UserDefaults::standard().synchronize(); },
    .view =
        [] {
          std::string text;
          for (const char* key : {"a", "b", "c", "d"}) {
            text += std::string(key) + "=" +
                    UserDefaults::standard().stringForKey(key).value_or("none") + " ";
          }
          return text;
        },
};

const Scenario kDefaultsChanges[] = {
    {"NewKey", {{[] {
       UserDefaults::standard().setObject("d", "d");
       return true;
     }}}},
};

// A batch file as a host keeps it: each launch opens it, edits it and saves it. Its jobs' text is
// written in pieces, so that a fault may come in the middle of it.
std::string batchPath() {
  return homeDirectory() + "/Batch.korvidJobBatch";
}

TramoJobBatch::Ref& openedBatch() {
  static TramoJobBatch::Ref batch;
  if (!batch) batch = found(TramoJobBatch::batchWithContentsOfFile(batchPath()), "batch");
  return batch;
}

const Store kBatchFile{
    .prepare =
        [] {
          TramoJob::List jobs;
          for (int number = 0; number < 150; ++number) {
            jobs.push_back(jobFor(scratch(std::to_string(number) + ".mov"), {}));
          }
          return batchOf(jobs)->writeToFile(batchPath());
        },
    .save = [] { return openedBatch()->writeToFile(batchPath()); },
    .view =
        [] {
          const auto batch = TramoJobBatch::batchWithContentsOfFile(batchPath());
          return batch ? batch->name().value_or("") + " with " + std::to_string(batch->jobCount())
                       : "no batch";
        },
};

const Scenario kBatchChanges[] = {
    {"RenameAndRemoval", {{[] {
       openedBatch()->setName("Edited");
       openedBatch()->removeJobsAtIndexes(IndexSet::range(0, 10));
       return true;
     }}}},
};

/// A store prepared, its old and its new form, and the launch that changes and saves it.
struct Trial {
  const Store& store;
  const Scenario& scenario;
  Files old;
  std::string oldView;
  std::string newView;
  /// The old and the new form, and the store after each edit that it commits at once.
  Strings wholeViews;

  bool change() const { return scenario.change(); }
  bool changeAndSave() const { return change() && store.save(); }

  void restore() const { restoreHome(old); }

  /// What a new launch reads is one of the whole forms of the store, and a save in a further
  /// launch keeps it so, leaving nothing temporary behind.
  void expectWhole() const {
    const std::string seen = inNewLaunch(store.view);
    EXPECT_THAT(seen, testing::AnyOfArray(wholeViews));
    EXPECT_EQ(runUntilChange(INT_MAX, store.save), Ending::Finished);
    EXPECT_EQ(inNewLaunch(store.view), seen) << "A further save changed the store.";
    EXPECT_THAT(temporariesIn(filesIn(homeDirectory())), testing::IsEmpty());
  }
};

/// The store before and after the scenario; a new launch must read exactly what was saved. Nothing
/// when this system cannot trace the copies.
std::optional<Trial> startTrial(const Store& store, const Scenario& scenario) {
  if (runUntilChange(INT_MAX, store.prepare) == Ending::NotTraceable) return std::nullopt;
  Trial trial{store, scenario, {}, inNewLaunch(store.view), {}, {}};
  trial.old = filesIn(homeDirectory());
  const std::string saved =
      inNewLaunch([&] { return trial.changeAndSave() ? store.view() : "The save failed."; });
  trial.newView = inNewLaunch(store.view);
  EXPECT_EQ(trial.newView, saved) << "A new launch reads other than what was saved.";
  EXPECT_NE(trial.oldView, trial.newView);
  trial.wholeViews = {trial.oldView, trial.newView};

  // A launch that ends after the first edits that the store commits at once, without a save, must
  // leave exactly what it had made of the store.
  for (size_t count = 1; count <= scenario.edits.size(); ++count) {
    if (!scenario.edits[count - 1].isCommitted) continue;
    SCOPED_TRACE("after " + std::to_string(count) + " edits");
    trial.restore();
    const std::string made = inNewLaunch([&] {
      const bool isMade = std::all_of(scenario.edits.begin(), scenario.edits.begin() + count,
                                      [](const Edit& edit) { return edit.make(); });
      return isMade ? store.view() : "An edit failed.";
    });
    EXPECT_EQ(inNewLaunch(store.view), made) << "A new launch reads other than what was made.";
    trial.wholeViews.push_back(made);
  }
  return trial;
}

int countFromEnvironment(const char* name, int fallback) {
  const char* text = getenv(name);
  return text ? std::max(0, atoi(text)) : fallback;
}

/// Meets the fault at each change of the disk in turn, or at every `stride`th, until the save has
/// made all of its changes.
void faultAtEveryChange(const Trial& trial, Fault fault, int stride) {
  for (int moment = 0; !testing::Test::HasFailure(); moment += stride) {
    SCOPED_TRACE("after " + std::to_string(moment) + " changes");
    trial.restore();
    const Ending ending = runUntilChange(
        moment, [&] { return trial.changeAndSave(); }, fault);
    if (ending == Ending::Finished) {
      if (stride == 1) testing::Test::RecordProperty("changes", moment);
      return;
    }
    if (ending == Ending::NotTraceable) GTEST_SKIP() << "This system cannot fail a system call.";
    EXPECT_EQ(ending, fault == Fault::Kill ? Ending::Killed : Ending::Faulted);
    trial.expectWhole();
  }
}

/// Kills an untraced launch at a random moment of its edits and its save, as a user's machine
/// would; answers how many of the kills came before the save was done. TRAMO_KILL_COUNT sets their
/// number.
int killAtRandom(const Trial& trial, std::mt19937& random) {
  using Clock = std::chrono::steady_clock;
  Clock::duration longest{};
  int landed = 0;
  const int kills = countFromEnvironment("TRAMO_KILL_COUNT", 4);
  for (int kill = -1; kill < kills && !testing::Test::HasFailure(); ++kill) {
    trial.restore();
    int ends[2];
    if (pipe(ends) != 0) return landed;
    const pid_t child = fork();
    if (child == 0) {
      close(ends[0]);
      // From the edits on, which some stores commit at once.
      if (write(ends[1], "s", 1) != 1) _exit(1);
      _exit(trial.changeAndSave() ? 0 : 1);
    }
    close(ends[1]);
    char started = 0;
    const bool isSaving = read(ends[0], &started, 1) == 1;
    close(ends[0]);
    const auto start = Clock::now();
    // The first launch is not killed: it measures how long a save takes.
    if (isSaving && kill >= 0) {
      std::uniform_int_distribution<int64_t> delay(0, longest.count());
      std::this_thread::sleep_for(Clock::duration(delay(random)));
      ::kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (kill < 0) {
      longest = Clock::now() - start;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      continue;
    }
    if (WIFSIGNALED(status)) ++landed;
    SCOPED_TRACE("random kill " + std::to_string(kill));
    trial.expectWhole();
  }
  return landed;
}

/// Runs `work` in an untraced copy of this process. `Faulted` when it answers no or throws,
/// `Failed` when it dies.
Ending runInCopy(const Launch& work) {
  const pid_t child = fork();
  if (child == 0) {
    try {
      _exit(work() ? 0 : 1);
    } catch (...) {
      _exit(1);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return Ending::Failed;
  return WEXITSTATUS(status) == 0 ? Ending::Finished : Ending::Faulted;
}

/// Runs `during` in a copy of this process that has only `spare` descriptors left once `before`
/// is done.
Ending runWithDescriptors(int spare, const Launch& before, const Launch& during) {
  return runInCopy([&] {
    if (!before()) _exit(2);
    // Every gap below the highest descriptor is filled, so that exactly `spare` are free.
    int highest = 0;
    const Strings open = directoryContents("/proc/self/fd").value_or(Strings());
    for (const std::string& name : open) highest = std::max(highest, atoi(name.c_str()));
    while (::open("/dev/null", O_RDONLY) < highest) {
    }
    rlimit limits{};
    getrlimit(RLIMIT_NOFILE, &limits);
    limits.rlim_cur = static_cast<rlim_t>(highest + 1 + spare);
    if (setrlimit(RLIMIT_NOFILE, &limits) != 0) _exit(3);
    return during();
  });
}

/// With fewer descriptors than the launch needs, from its start or from its save, at each count
/// from none up to enough.
void starveOfDescriptors(const Trial& trial) {
  const Launch nothing = [] { return true; };
  const Launch save = [&] { return trial.store.save(); };
  const Launch all = [&] { return trial.changeAndSave(); };
  const Launch change = [&] { return trial.change(); };
  for (const auto& [name, before, during] :
       {std::tuple("from the start", nothing, all), {"in the save", change, save}}) {
    for (int spare = 0; !testing::Test::HasFailure(); ++spare) {
      SCOPED_TRACE(std::string(name) + ", with " + std::to_string(spare) + " descriptors");
      trial.restore();
      const Ending ending = runWithDescriptors(spare, before, during);
      ASSERT_NE(ending, Ending::Failed);
      trial.expectWhole();
      if (ending == Ending::Finished) break;
    }
  }
}

struct StoreCase {
  const char* store;
  const Store* definition;
  const Scenario* scenario;
  /// Of the changes at which a fault comes; the last scenario of each store, which combines the
  /// others, meets one at every change, and under the sanitizers at every fourth. TRAMO_KILL_COUNT,
  /// the count of random kills of a full run, makes every scenario meet one at every change.
  int stride;
};

#ifdef __SANITIZE_ADDRESS__
constexpr int kSlowdown = 4;
#else
constexpr int kSlowdown = 1;
#endif

std::vector<StoreCase> allCases() {
  const bool isFull = getenv("TRAMO_KILL_COUNT") != nullptr;
  const int combined = isFull ? 1 : kSlowdown;
  const int single = isFull ? 1 : 5 * kSlowdown;
  std::vector<StoreCase> cases;
  const auto add = [&](const char* name, const Store& store, std::span<const Scenario> scenarios) {
    for (const Scenario& scenario : scenarios) {
      cases.push_back(
          {name, &store, &scenario, &scenario == &scenarios.back() ? combined : single});
    }
  };
  add("Library", kLibrary, kLibraryChanges);
  add("Templates", kTemplates, kTemplateChanges);
  add("Defaults", kDefaults, kDefaultsChanges);
  add("Batch", kBatchFile, kBatchChanges);
  return cases;
}

class StoreUnderFault : public KilledSave, public testing::WithParamInterface<StoreCase> {
 protected:
  std::optional<Trial> start() { return startTrial(*GetParam().definition, *GetParam().scenario); }
};

TEST_P(StoreUnderFault, IsOldOrNewAfterAKillAtEveryChange) {
  const CapturedLog log;
  const auto trial = start();
  if (!trial) GTEST_SKIP() << "This system does not allow ptrace.";
  faultAtEveryChange(*trial, Fault::Kill, GetParam().stride);
}

TEST_P(StoreUnderFault, IsOldOrNewOnADiskThatFillsUpAtAnyChange) {
  const CapturedLog log;
  const auto trial = start();
  if (!trial) GTEST_SKIP() << "This system does not allow ptrace.";
  faultAtEveryChange(*trial, Fault::FullDisk, GetParam().stride);
}

TEST_P(StoreUnderFault, IsOldOrNewAfterAKillAtARandomMoment) {
  const CapturedLog log;
  const auto trial = start();
  if (!trial) GTEST_SKIP() << "This system does not allow ptrace.";
  std::mt19937 random(std::random_device{}());
  const int landed = killAtRandom(*trial, random);
  RecordProperty("killsInTheSave", landed);
}

TEST_P(StoreUnderFault, IsOldOrNewWithoutFreeDescriptors) {
  const CapturedLog log;
  const auto trial = start();
  if (!trial) GTEST_SKIP() << "This system does not allow ptrace.";
  starveOfDescriptors(*trial);
}

/// A small tmpfs as the home, where mounting one is allowed (it needs root); skips visibly where
/// not. The disk that fills up at any change above stands in for it everywhere.
class SmallFileSystem {
 public:
  SmallFileSystem() {
    std::string folder = "/tmp/tramoui-small-XXXXXX";
    if (!mkdtemp(folder.data())) return;
    if (mount("tramoui-small", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4m") != 0) {
      rmdir(folder.c_str());
      return;
    }
    folder_ = folder;
    if (const char* home = getenv("HOME")) home_ = home;
    setenv("HOME", folder_.c_str(), 1);
  }

  ~SmallFileSystem() {
    if (folder_.empty()) return;
    setenv("HOME", home_.c_str(), 1);
    umount2(folder_.c_str(), MNT_DETACH);
    rmdir(folder_.c_str());
  }

  bool isMounted() const { return !folder_.empty(); }

  /// Fills the file system up to `free` pages.
  void leaveFree(uint64_t free) const {
    struct statvfs facts {};
    if (statvfs(folder_.c_str(), &facts) != 0 || facts.f_bavail <= free) return;
    const std::string page(facts.f_bsize, '\0');
    const int file = open(filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    for (uint64_t count = facts.f_bavail - free; count > 0; --count) {
      if (write(file, page.data(), page.size()) != static_cast<ssize_t>(page.size())) break;
    }
    close(file);
  }

  void empty() const { unlink(filler().c_str()); }

 private:
  std::string filler() const { return folder_ + "/filler"; }

  std::string folder_;
  std::string home_;
};

std::string pathEndingWith(std::string_view end) {
  for (const auto& [path, content] : filesIn(homeDirectory())) {
    if (path.ends_with(end)) return path;
  }
  return "";
}

struct UnreadCase {
  const char* name;
  const Store& store;
  const Scenario& scenario;
  const char* unreadable;  // The end of its path.
  bool isFolder;
  bool isReadableBySave;
  bool keepsOld;
};

// The library and the templates spare what they could not read and save the rest; a defaults file
// cannot be merged with unless it is read, so its changes wait.
const UnreadCase kUnreadCases[] = {
    {"a preset", kLibrary, kLibraryChanges[4], "/Kept1.korvidsetting", false, false, false},
    {"a preset, readable by the save", kLibrary, kLibraryChanges[4], "/Kept1.korvidsetting", false,
     true, false},
    {"a group's folder", kLibrary, kLibraryChanges[4], "/Group/Nested.korvidsetting", true, false,
     false},
    {"the default entry", kLibrary, kLibraryChanges[4], "/.DefaultSettingInfo", false, false,
     false},
    {"a template", kTemplates, kTemplateChanges[0], "/C.destinationTemplate", false, false, false},
    {"a template, readable by the save", kTemplates, kTemplateChanges[0], "/C.destinationTemplate",
     false, true, false},
    {"the defaults", kDefaults, kDefaultsChanges[0], ".plist", false, false, true},
    {"the defaults, readable by the save", kDefaults, kDefaultsChanges[0], ".plist", false, true,
     false},
};

TEST_F(KilledSave, NothingThatCouldNotBeReadAtLoadIsLostOrDeleted) {
  const CapturedLog log;
  for (const UnreadCase& unread : kUnreadCases) {
    SCOPED_TRACE(unread.name);
    const auto trial = startTrial(unread.store, unread.scenario);
    if (!trial) GTEST_SKIP() << "This system does not allow ptrace.";
    trial->restore();
    const std::string file = pathEndingWith(unread.unreadable);
    ASSERT_FALSE(file.empty());
    const std::string path = unread.isFolder ? deletingLastPathComponent(file) : file;
    const mode_t mode = fileStatus(path)->kind == FileStatus::Kind::Directory ? 0755 : 0644;
    const Ending ending = runInCopy([&] {
      // The tests' root obeys the mode too.
      if (chmod(path.c_str(), 0) != 0) _exit(2);
      const bool isChanged = trial->change();
      if (unread.isReadableBySave) chmod(path.c_str(), mode);
      return isChanged && trial->store.save();
    });
    chmod(path.c_str(), mode);
    EXPECT_EQ(ending, unread.keepsOld ? Ending::Faulted : Ending::Finished);
    EXPECT_EQ(inNewLaunch(trial->store.view), unread.keepsOld ? trial->oldView : trial->newView);
    EXPECT_TRUE(isRegularFile(file));
    for (const auto& [found, content] : filesIn(homeDirectory())) {
      EXPECT_THAT(found, testing::Not(testing::HasSubstr(".damaged")));
    }
    removeItem(homeDirectory());
    createDirectory(homeDirectory());
  }
}

// Every count of free pages, from none up to what the save needs.
TEST_P(StoreUnderFault, IsOldOrNewOnASmallFileSystemThatIsFull) {
  const CapturedLog log;
  const SmallFileSystem disk;
  if (!disk.isMounted()) GTEST_SKIP() << "This system does not let the tests mount a tmpfs.";
  const auto trial = start();
  if (!trial) GTEST_SKIP() << "This system does not allow ptrace.";
  for (uint64_t free = 0; free < 1000 && !HasFailure(); ++free) {
    SCOPED_TRACE(std::to_string(free) + " free pages");
    trial->restore();
    disk.leaveFree(free);
    const Ending ending = runInCopy([&] { return trial->changeAndSave(); });
    disk.empty();
    ASSERT_NE(ending, Ending::Failed);
    trial->expectWhole();
    if (ending == Ending::Finished) return RecordProperty("freePagesNeeded", std::to_string(free));
  }
  ADD_FAILURE() << "The save never succeeded.";
}

INSTANTIATE_TEST_SUITE_P(, StoreUnderFault, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<StoreCase>& info) {
                           return std::string(info.param.store) + info.param.scenario->name;
                         });

}  // namespace
}  // namespace tramoui::test
