// Two processes of one user on one store, as a host and a second copy of it, or a host and a
// command-line tool, run them. The managers are only ever started in copies of this process, each a
// launch of its own; this one only directs them. TRAMO_TRIAL_COUNT sets the number of trials.

#include <chrono>
#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <tramoui/platform/folders.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/store.h>
#include <tramoui/platform/user_defaults.h>
#include <tramoui/settings/setting_manager.h>

#include "support/batches.h"
#include "support/child_process.h"

namespace tramoui::test {
namespace {

int trialCount() {
  const char* text = getenv("TRAMO_TRIAL_COUNT");
  return text ? std::max(1, atoi(text)) : 10;
}

/// A copy of this process that makes its steps one at a time, each when the test says so, and
/// answers each with a line. It ends when the test lets it go, or after its last step.
class Peer {
 public:
  using Step = std::function<std::string()>;

  explicit Peer(std::vector<Step> steps) {
    int control[2];
    int answers[2];
    if (pipe2(control, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0) return;
    identifier_ = fork();
    if (identifier_ == 0) {
      close(control[1]);
      close(answers[0]);
      for (const Step& step : steps) {
        char go = 0;
        if (read(control[0], &go, 1) != 1) _exit(1);
        std::string answer;
        try {
          answer = step();
        } catch (const std::exception& exception) {
          answer = std::string("threw ") + exception.what();
        }
        answer += '\n';
        if (write(answers[1], answer.data(), answer.size()) < 0) _exit(1);
      }
      _exit(0);
    }
    close(control[0]);
    close(answers[1]);
    control_ = Descriptor(control[1]);
    answers_ = Descriptor(answers[0]);
  }

  Peer(const Peer&) = delete;

  ~Peer() {
    control_ = Descriptor();
    answers_ = Descriptor();
    if (identifier_ <= 0) return;
    kill(identifier_, SIGCONT);
    waitpid(identifier_, nullptr, 0);
  }

  /// Starts the next step; `answer` waits for its line.
  void start() const { EXPECT_EQ(write(control_.get(), "g", 1), 1); }
  std::string answer() const { return readLine(answers_.get()).value_or("ended"); }
  std::string next() const {
    start();
    return answer();
  }

  int identifier() const { return identifier_; }

 private:
  int identifier_ = -1;
  Descriptor control_;
  Descriptor answers_;
};

std::string inCopy(const Peer::Step& step) {
  return Peer({step}).next();
}

std::shared_ptr<SettingGroup> library() {
  return SettingManager::defaultManager()->userSettings();
}

std::shared_ptr<Setting> madeAs(const std::string& name) {
  const auto setting = soundSetting(name);
  setting->setDescription("Made as " + name);
  return setting;
}

std::string answerOf(bool isDone) {
  return isDone ? "saved" : "failed";
}

/// The presets by name with their descriptions, and the default's description.
std::string libraryState() {
  Strings entries;
  for (const auto& setting : library()->allSettings()) {
    entries.push_back(setting->name().value_or("") + "=" + setting->description());
  }
  std::ranges::sort(entries);
  const auto chosen =
      std::dynamic_pointer_cast<Setting>(SettingManager::defaultManager()->defaultSetting());
  return join(entries, ",") + " default=" + (chosen ? chosen->description() : std::string("none"));
}

void startLibrary(const Strings& names, const std::string& chosen) {
  removeItem(applicationSupportDirectory());
  EXPECT_EQ(
      inCopy([&] {
        for (const std::string& name : names) library()->addChild(madeAs(name));
        SettingManager::defaultManager()->setDefaultSetting(library()->settingWithName(chosen));
        return answerOf(SettingManager::defaultManager()->save());
      }),
      "saved");
}

// Each adds a preset; A edits one and removes another, B chooses its own as the default. Whichever
// saves first, the store ends up with all of it.
TEST(SharedLibrary, SavesOfTwoProcessesKeepWhatEachChanged) {
  const std::string expected =
      "FromA=Made as FromA,FromB=Made as FromB,Shared=Edited by A default=Made as FromB";
  int lost = 0;
  for (int trial = 0; trial < trialCount(); ++trial) {
    startLibrary({"Shared", "Old"}, "Shared");
    const auto load = [] { return std::to_string(library()->allSettings().size()); };
    const Peer a({load, [] {
                    library()->settingWithName("Shared")->setDescription("Edited by A");
                    library()->removeChild(library()->settingWithName("Old"));
                    library()->addChild(madeAs("FromA"));
                    return answerOf(SettingManager::defaultManager()->save());
                  }});
    const Peer b({load, [] {
                    library()->addChild(madeAs("FromB"));
                    SettingManager::defaultManager()->setDefaultSetting(
                        library()->settingWithName("FromB"));
                    return answerOf(SettingManager::defaultManager()->save());
                  }});
    ASSERT_EQ(a.next(), "2");
    ASSERT_EQ(b.next(), "2");
    const Peer& first = trial % 2 == 0 ? b : a;
    const Peer& second = trial % 2 == 0 ? a : b;
    EXPECT_EQ(first.next(), "saved");
    EXPECT_EQ(second.next(), "saved");
    const std::string found = inCopy(libraryState);
    EXPECT_EQ(found, expected) << "trial " << trial;
    lost += found != expected;
  }
  RecordProperty("trialsWithALoss", lost);
}

// One process swaps the names of two presets again and again, the default among them; each load
// of another sees the store before or after a swap, never between.
TEST(SharedLibrary, ALoadDuringAnotherProcesssCommitsSeesAWholeStore) {
  Strings names = {"Left", "Right"};
  for (int filler = 0; filler < 40; ++filler) names.push_back("Filler " + std::to_string(filler));
  startLibrary(names, "Left");
  const std::string stop = scratch("stop");
  const Peer swapper({[] { return std::to_string(library()->allSettings().size()); },
                      [&] {
                        int swaps = 0;
                        for (; !fileExists(stop); ++swaps) {
                          const auto left = library()->settingWithName("Left");
                          library()->settingWithName("Right")->setName("Left");
                          left->setName("Right");
                          if (!SettingManager::defaultManager()->save())
                            return std::string("failed");
                        }
                        return std::to_string(swaps);
                      }});
  ASSERT_EQ(swapper.next(), "42");
  swapper.start();
  int torn = 0;
  for (int trial = 0; trial < trialCount(); ++trial) {
    const std::string found = inCopy([] {
      const auto described = [](const char* name) {
        const auto setting = library()->settingWithName(name);
        return setting ? setting->description() : std::string("missing");
      };
      const auto chosen =
          std::dynamic_pointer_cast<Setting>(SettingManager::defaultManager()->defaultSetting());
      return std::to_string(library()->allSettings().size()) + " " + described("Left") + "/" +
             described("Right") +
             " default=" + (chosen ? chosen->description() : std::string("none"));
    });
    const bool isWhole = found == "42 Made as Left/Made as Right default=Made as Left" ||
                         found == "42 Made as Right/Made as Left default=Made as Left";
    EXPECT_TRUE(isWhole) << "trial " << trial << ": " << found;
    torn += !isWhole;
  }
  scratchFile("stop");
  const std::string swaps = swapper.answer();
  EXPECT_GT(atoi(swaps.c_str()), 0) << swaps;
  RecordProperty("tornLoads", torn);
  RecordProperty("swaps", swaps);
}

// Each sets keys of its own and synchronizes at the same moment as the other; A also removes a key
// that it set before, which B's saves must not bring back.
TEST(SharedDefaults, KeysSetInStepByTwoProcessesAreAllKept) {
  const int count = trialCount();
  const auto defaults = [] { return &UserDefaults::domain("com.example.shared"); };
  EXPECT_EQ(inCopy([&] {
              defaults()->setObject(Value("seed"), "removedByA");
              return answerOf(defaults()->synchronize());
            }),
            "saved");
  const auto setter = [&](const std::string& prefix) {
    std::vector<Peer::Step> steps;
    for (int index = 0; index < count; ++index) {
      steps.push_back([=] {
        if (index == 0 && prefix == "A") defaults()->removeObjectForKey("removedByA");
        defaults()->setObject(Value(int64_t{index}), prefix + std::to_string(index));
        return answerOf(defaults()->synchronize());
      });
    }
    return steps;
  };
  const Peer a(setter("A"));
  const Peer b(setter("B"));
  for (int index = 0; index < count; ++index) {
    a.start();
    b.start();
    EXPECT_EQ(a.answer(), "saved");
    EXPECT_EQ(b.answer(), "saved");
  }
  const std::string found = inCopy([&] {
    int kept = 0;
    for (int index = 0; index < count; ++index) {
      for (const char* prefix : {"A", "B"}) {
        kept += defaults()->integerForKey(prefix + std::to_string(index)) == index;
      }
    }
    return std::to_string(kept) + (defaults()->objectForKey("removedByA").isNull() ? "" : " +");
  });
  EXPECT_EQ(found, std::to_string(2 * count));
  RecordProperty("keysKept", found);
}

// A process that holds the lock and is stopped keeps every other's load waiting only so long; the
// error says who holds it. Once the holder is gone, a load works.
TEST(StoreLock, AStoppedHolderMakesOthersFailInBoundedTimeSayingWhy) {
  const std::string root = scratchFolder("store");
  const Peer holder({[&] {
                       static StoreCommit commit(root);
                       return answerOf(commit.lock());
                     },
                     [] { return std::string("let go"); }});
  ASSERT_EQ(holder.next(), "saved");
  kill(holder.identifier(), SIGSTOP);
  const auto load = [&] {
    const auto start = std::chrono::steady_clock::now();
    Error error;
    const bool isLoaded = StoreCommit::recover(root, StoreCommit::Scope::Tree, &error);
    const auto waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    return formatString("%@ %d %@", answerOf(isLoaded), static_cast<int>(waited.count()),
                        error.localizedDescription());
  };
  const std::string refused = inCopy(load);
  // The bound, and not much more on a crowded machine.
  EXPECT_THAT(
      refused,
      testing::AnyOf(
          testing::StartsWith(formatString("failed %d ", StoreCommit::kLockWaitSeconds)),
          testing::StartsWith(formatString("failed %d ", StoreCommit::kLockWaitSeconds + 1))));
  EXPECT_THAT(refused, HasSubstr("being saved by another process (process " +
                                 std::to_string(holder.identifier())));
  EXPECT_THAT(refused, HasSubstr("which is stopped"));

  kill(holder.identifier(), SIGKILL);
  kill(holder.identifier(), SIGCONT);
  waitpid(holder.identifier(), nullptr, 0);
  EXPECT_THAT(inCopy(load), testing::StartsWith("saved 0 "));
}

}  // namespace
}  // namespace tramoui::test
