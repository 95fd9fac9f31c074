/*
 * Tests the manager that holds the factory and the user library and the default setting. Most
 * tests first lay out a home folder on disk, and where needed a host that knows the Korvid
 * application, and only then ask for defaultManager(), since by then both libraries are loaded.
 * They go on to change the user library, save it and look at the files directly. The last part
 * checks where the factory presets come from and that they validate against generated clips.
 */
#include <sys/stat.h>

#include <tramoui/engine/dulvar/rating_keys.h>
#include <tramoui/job_actions/simple_actions.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/host_services.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/property_list.h>
#include <tramoui/platform/user_defaults.h>
#include <tramoui/settings/setting_manager.h>
#include <tramoui/shared/applications.h>

#include "settings/presets.h"
#include "support/media.h"

namespace tramoui::test {
namespace {

using ::testing::UnorderedElementsAreArray;

// Installs a host that knows a single application, at the given path. Call it before
// defaultManager(), which looks for the factory presets there.
void installKorvid(const std::string& bundle) {
  struct WithKorvid : Workspace {
    std::optional<std::string> pathOfInstalledApplication(const std::string& identifier) override {
      return identifier == KRKorvidBundleIdentifier ? std::optional(path) : std::nullopt;
    }
    std::string path;
  };
  const auto workspace = std::make_shared<WithKorvid>();
  workspace->path = bundle;
  HostServices::shared().install<Workspace>(workspace);
}

std::string inKorvid(const std::string& name) {
  return applicationSupportDirectory() + "/Korvid/" + name;
}

// Creates the parent folder first, so a test can place a file before the manager has made any
// folder.
void put(const std::string& path, const std::string& content) {
  createDirectory(deletingLastPathComponent(path));
  writeFile(path, content);
}

TEST(SettingManager, StartsWithBothLibrariesAndWithoutOldLinks) {
  const std::string factory = scratchFile("Korvid/Settings/f.setting", *preset("f")->xmlData());
  // A preset of a later version is left out of the factory library, hence the single child
  // expected below.
  scratchFile("Korvid/Settings/new.setting", tooNewXML(*preset("new")));
  // The folder is accepted as the application only with this identifier in its property list.
  writePropertyList(scratch("Korvid/Info.plist"),
                    Dictionary{{"CFBundleIdentifier", KRKorvidBundleIdentifier}});
  installKorvid(scratch("Korvid"));
  put(inKorvid("Settings/.DefaultSettingInfo"), "Built-In/f.korvidsetting");
  // Both links lead to the same factory file. The start discards this one and reads the next as a
  // user preset.
  writeSymbolicLink(inKorvid("Settings/f.setting"), factory);
  writeSymbolicLink(inKorvid("Settings/stays.korvidsetting"), factory);

  const auto manager = SettingManager::defaultManager();
  ASSERT_EQ(manager->factorySettings()->children().size(), 1u);
  const auto setting = manager->factorySettings()->settingWithName("f");
  EXPECT_EQ(manager->defaultSetting(), setting);
  EXPECT_FALSE(setting->isEditable());
  EXPECT_THAT(manager->userSettings()->settingNames(), ElementsAre("stays.korvidsetting"));
  // The first part of a path picks the library: “Custom” is the user's and “Built-In” the
  // factory's. Any other start, or an empty path, finds nothing.
  EXPECT_EQ(manager->objectWithPath("Custom.destination"), manager->userSettings());
  EXPECT_FALSE(manager->objectWithPath("Neither/f.korvidsetting") || manager->objectWithPath(""));
  EXPECT_EQ(UserDefaults::standard().objectForKey(
                dulvar::KRDisplayRatingReviewDialogKey)[dulvar::KRCompletedCustomerSettingsKey],
            true);

  manager->createLinksToFactorySettingsInUserSettingsDirectory();
  EXPECT_EQ(linkDestination(inKorvid("Settings/f.setting")), factory);
}

TEST(SettingManager, FollowsAndSavesTheDefault) {
  const CapturedLog log;
  const auto manager = SettingManager::defaultManager();
  const auto root = manager->userSettings();
  const auto group = SettingGroup::initWithName("Web");
  const auto setting = preset("a");
  group->addChild(setting);
  root->addChild(group);
  manager->setDefaultSetting(setting);

  Notices notices(*manager, {"defaultSetting"});
  setting->setName("Été");
  // The default is stored by path, so renaming it changes the entry to be saved and has to be
  // announced, once.
  EXPECT_EQ(notices.take().size(), 1u);
  EXPECT_TRUE(manager->save());
  EXPECT_EQ(readFile(inKorvid("Settings/.DefaultSettingInfo")), "Custom/Web/Été.korvidsetting");
  EXPECT_FALSE(fileExists(inKorvid("Settings/" + SettingGroup::placeHolderFileName())));

  // Leaving the library ends the role of default: the rename that follows is not announced, and
  // coming back does not restore it. With no default left, the save removes the entry file.
  root->removeChild(group);
  setting->setName("unheard");
  EXPECT_THAT(notices.take(), IsEmpty());
  root->addChild(group);
  root->addChild(setting);
  EXPECT_FALSE(manager->defaultSetting());
  EXPECT_TRUE(manager->save());
  EXPECT_FALSE(fileExists(inKorvid("Settings/.DefaultSettingInfo")));
}

// What could not be read at load stays as it was, whatever the save changes around it: a group's
// own files and the default entry. So does a folder where the default entry belongs; the save
// then says that it could not set the default, and writes the rest.
TEST(SettingManager, ASaveSparesWhatCouldNotBeReadAtLoad) {
  const CapturedLog log;
  const std::string settings = inKorvid("Settings");
  const auto group = SettingGroup::initWithName("Group");
  group->setDescription("described");
  group->setJobAction(JobAction::OpenJobAction());
  group->addChild(preset("Inside"));
  // A nameless group written straight into the settings folder gives the manager a user library to
  // load.
  const auto stored = SettingGroup::initWithName("");
  stored->addChildren({group, preset("Top")});
  ASSERT_TRUE(stored->writeToDirectory(settings));
  put(settings + "/.DefaultSettingInfo", "Custom/Top.korvidsetting");
  const Strings unread = {"Group/setting-group-metadata.group",
                          "Group/setting-group-job-action.group",
                          "Group/" + SettingGroup::placeHolderFileName(), ".DefaultSettingInfo"};
  std::map<std::string, std::string> before;
  for (const std::string& name : unread) {
    // A file that does not exist is recorded as “missing”, so one that the save creates would show
    // up as a difference too.
    before[name] = readFile(settings + "/" + name).value_or("missing");
    // Without permissions the files cannot be read, provided the test does not run as the
    // superuser.
    chmod((settings + "/" + name).c_str(), 0);
  }

  const auto manager = SettingManager::defaultManager();
  const auto loaded = manager->userSettings()->groupWithName("Group");
  // The group itself still loads, because just its description, job action and name are out of
  // reach, not its presets.
  ASSERT_TRUE(loaded);
  loaded->addChild(preset("Added"));
  loaded->setDescription("new");
  loaded->setJobAction(nullptr);
  manager->setDefaultSetting(loaded->settingWithName("Inside"));
  // The new default cannot replace an entry that was not read, so the save reports failure
  // although the added preset is written.
  EXPECT_FALSE(manager->save());
  for (const std::string& name : unread) {
    // Access has to be restored before the contents can be compared.
    chmod((settings + "/" + name).c_str(), 0644);
    EXPECT_EQ(readFile(settings + "/" + name).value_or("missing"), before[name]) << name;
  }
  EXPECT_TRUE(isRegularFile(settings + "/Group/Added.korvidsetting"));

  removeItem(settings + "/.DefaultSettingInfo");
  // Puts a folder where the entry file belongs. Its content must survive the save.
  put(settings + "/.DefaultSettingInfo/kept", "kept");
  manager->setDefaultSetting(loaded->settingWithName("Added"));
  loaded->addChild(preset("Later"));
  EXPECT_FALSE(manager->save());
  EXPECT_EQ(readFile(settings + "/.DefaultSettingInfo/kept"), "kept");
  EXPECT_TRUE(isRegularFile(settings + "/Group/Later.korvidsetting"));
  EXPECT_THAT(log.text(), HasSubstr("a folder stands in its place"));
}

// A journal that the load cannot carry out leaves every file as it is: the library shows nothing
// rather than part of a commit, and no save writes until the journal is dealt with.
TEST(SettingManager, AJournalThatCannotBeFinishedFailsTheLoadAndEverySave) {
  const CapturedLog log;
  const std::string settings = inKorvid("Settings");
  const auto stored = SettingGroup::initWithName("");
  stored->addChildren({preset("Left"), preset("Right")});
  ASSERT_TRUE(stored->writeToDirectory(settings));
  const std::string staged = ".tramo-0123abcd-0000-4000-8000-00000000abcd.staged";
  // The staged file and the rename in the journal describe a commit that stopped halfway. Had the
  // load carried out the rename, the staged name would be gone from the folder.
  put(settings + "/" + staged, *preset("Right")->xmlData());
  put(settings + "/.tramo-journal",
      "tramo-journal 1\r\nrename " + staged + " Left.korvidsetting\r\nend\r\n");
  // Listing the folder catches both a rename by the load and a new file by the save, such as one
  // for “Added”.
  const auto before = directoryContents(settings);

  const auto manager = SettingManager::defaultManager();
  // Both presets are intact on the disk, but the library stays empty as long as the journal
  // stands.
  EXPECT_THAT(manager->userSettings()->children(), IsEmpty());
  manager->userSettings()->addChild(preset("Added"));
  EXPECT_FALSE(manager->save());
  EXPECT_EQ(directoryContents(settings), before);
  EXPECT_THAT(log.text(), HasSubstr("journal “" + settings + "/.tramo-journal”"));
  EXPECT_THAT(log.text(), HasSubstr("remove the journal to keep the store as it stands"));
}

TEST(SettingManager, AFirstStartInAFreshHomeLogsNothing) {
  const CapturedLog log;
  EXPECT_THAT(SettingManager::defaultManager()->factorySettings()->allSettings(), Not(IsEmpty()));
  const auto job = TramoJob::init();
  job->setSourceFileName(makeClip("clip.mov"));
  job->addTarget(TramoJobTarget::initWithSettingForCharacteristicsOfJob(preset("a"), job));
  // The result does not matter here; the call is made for what it might log.
  job->validationErrors();
  EXPECT_FALSE(fileExists(inKorvid("MXF Plugin Settings")));
  EXPECT_THAT(log.lines(), IsEmpty());
}

TEST(SettingManager, CopiesOldMXFPluginSettingsButNeverOutOfTheirFolder) {
  // The old plugin's identifier is used as the preset's name and so gets into the XML. The plain
  // preset beside it lacks the identifier and is not copied.
  const std::string old = *preset(KROldMXFPluginIdentifier)->xmlData();
  put(inKorvid("Settings/plain.setting"), *preset()->xmlData());
  // Taken as a folder name, this would lead out of the copy's folder and show up as “Escaped” next
  // to “Settings”.
  put(inKorvid("Settings/evil/" + SettingGroup::placeHolderFileName()), "../Escaped");
  std::string deepest;
  // Writes a preset at each depth from 0 to 20. The step also runs after the last write, so the
  // string ends up with 21 “g/”, one more than the deepest folder.
  for (int depth = 0; depth <= 20; ++depth, deepest += "g/")
    put(inKorvid("Settings/" + deepest + "old.setting"), old);

  SettingManager::defaultManager();
  EXPECT_THAT(*directoryContents(inKorvid("")), ElementsAre("MXF Plugin Settings", "Settings"));
  EXPECT_THAT(*directoryContents(inKorvid("MXF Plugin Settings")), ElementsAre("g", "old.setting"));
  // Cutting four characters leaves 19 levels. That folder holds a preset but no further “g”, so
  // copying stops there although the source goes one level deeper.
  EXPECT_THAT(*directoryContents(inKorvid("MXF Plugin Settings/" + deepest.substr(4))),
              ElementsAre("old.setting"));
}

struct FinderCase {
  const char* name;
  // Installs the host's `Workspace`, if any, and answers the preset names that it leads to.
  std::function<Strings()> install;
};

// Collects the expected names with find rather than with the loader, so that the two can be
// compared.
Strings libraryPresets() {
  Strings names;
  const std::string files =
      run("find " + shellQuoted(resourcePath("Settings")) + " -name '*.korvidsetting'");
  for (const std::string_view file : split(files, '\n')) {
    // The output ends with a newline, which leaves an empty last piece after splitting.
    if (!file.empty()) names.push_back(deletingPathExtension(lastPathComponent(file)));
  }
  return names;
}

struct Applications : Workspace {
  std::vector<RunningApplication> runningApplications() override { return running; }
  std::vector<RunningApplication> running;
};

// Each case runs inside the test, so the scratch files and the host it sets up belong to that test
// alone.
const FinderCase kFinderCases[] = {
    {"WithoutAWorkspace", libraryPresets},
    {"WithAWorkspaceThatDoesNotKnowTheApplication",
     [] {
       // The host answers, but with another application, so the library's own presets are used as
       // if there were no host.
       const auto workspace = std::make_shared<Applications>();
       workspace->running = {{"com.example.Other", scratchFolder("Other"), 7}};
       HostServices::shared().install<Workspace>(workspace);
       return libraryPresets();
     }},
    {"WhereTheWorkspaceFindsTheApplicationRunning",
     [] {
       scratchFile("Korvid/Settings/Mine.setting", *preset("Mine")->xmlData());
       writePropertyList(scratch("Korvid/Info.plist"),
                         Dictionary{{"CFBundleIdentifier", KRKorvidBundleIdentifier}});
       // The application is found among the running ones here, not by asking for its installed
       // path.
       const auto workspace = std::make_shared<Applications>();
       workspace->running = {{KRKorvidBundleIdentifier, scratch("Korvid"), 7}};
       HostServices::shared().install<Workspace>(workspace);
       return Strings{"Mine"};
     }},
    {"NoneWhereTheWorkspaceNamesAFolderThatIsNoApplication",
     [] {
       // Without a property list the folder does not count as the application. The host did name
       // it, though, so there is no fallback to the library's own presets and the expected list is
       // empty.
       scratchFile("Korvid/Settings/Mine.setting", *preset("Mine")->xmlData());
       installKorvid(scratch("Korvid"));
       return Strings();
     }},
};

class FactoryLibraryFinder : public ::testing::TestWithParam<FinderCase> {};

TEST_P(FactoryLibraryFinder, TakesTheHostsAnswerElseTheLibrarysOwnResources) {
  // The case must install its host before the first call for the manager.
  const Strings expected = GetParam().install();
  const auto library = SettingManager::defaultManager()->factorySettings();
  Strings names;
  for (const auto& setting : library->allSettings()) names.push_back(setting->name().value());
  EXPECT_THAT(names, UnorderedElementsAreArray(expected));
  // A factory folder is reported exactly when presets are expected, so the rejected folder must
  // not be reported either.
  EXPECT_EQ(SettingManager::defaultManager()->factorySettingsDirectory().has_value(),
            !expected.empty());
}

// The case names become part of the test names, so they must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(, FactoryLibraryFinder, ::testing::ValuesIn(kFinderCases),
                         [](const auto& each) { return each.param.name; });

TEST(FactoryLibrary, EveryPresetLoadsAndValidatesCleanAgainstAnOrdinarySource) {
  // Names the library's own resource folder as the application, so the presets under test are the
  // bundled ones.
  installKorvid(resourcePath());
  const auto presets = SettingManager::defaultManager()->factorySettings()->allSettings();
  const std::string files =
      run("find " + shellQuoted(resourcePath("Settings")) + " -name '*.korvidsetting'");
  // With no presets the loops below would pass without checking anything.
  ASSERT_THAT(presets, Not(IsEmpty()));
  // The trailing newline adds an empty piece: ten files split into eleven. Equal counts mean that
  // no preset file failed to load.
  EXPECT_EQ(presets.size() + 1, split(files, '\n').size());

  // Covers a whole frame rate and two fractional ones, as a preset may accept one and object to
  // another.
  for (const std::string rate : {"24000/1001", "25", "30000/1001"}) {
    const std::string source =
        makeClip("hd.mov", {.size = "1920x1080", .rate = rate, .seconds = 0.2});
    for (const auto& setting : presets) {
      SCOPED_TRACE(setting->path() + " at " + rate);
      EXPECT_THAT(setting->description(), testing::EndsWith("."));
      EXPECT_EQ(setting->originalFileName(), setting->fileName());
      // A new job for each preset keeps the errors of one from being counted against the next.
      const auto job = TramoJob::initWithFileName(source);
      job->addTarget(TramoJobTarget::initWithSetting(setting));
      EXPECT_THAT(job->validationErrors(), IsEmpty());
    }
  }
}

}  // namespace
}  // namespace tramoui::test
