/*
 * Checks setting groups twice over: as trees in memory, and as folders that are written, changed
 * and read again. The folder tests work on one scratch library: library() starts it afresh, save()
 * writes a tree to it and load() builds a new tree from the disk alone. Results are compared as
 * paths, which show where a preset ended up, and as marks, which show which preset it is. Several
 * tests make a save fail or put unreadable files in its way, then check that nothing was lost.
 */
#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

#include <tramoui/job_actions/simple_actions.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/property_list.h>
#include <tramoui/settings/setting_group.h>

#include "settings/presets.h"

namespace tramoui::test {
namespace {

using testing::UnorderedElementsAre;
using Group = std::shared_ptr<SettingGroup>;

// A preset is known by its description, whatever it is renamed to.
std::shared_ptr<Setting> marked(const std::string& name) {
  auto setting = preset(name);
  setting->setDescription(name);
  return setting;
}

Group groupOf(const std::string& name, const SettingGroup::Children& children = {}) {
  auto group = SettingGroup::initWithName(name);
  group->addChildren(children);
  return group;
}

// Builds a new tree on each call, so an expectation on it sees what is on the disk and nothing
// that is merely in memory.
Group load() {
  return SettingGroup::initWithContentsOfDirectory(scratch("library"));
}

bool save(const Group& group) {
  return group->writeToDirectory(scratch("library"));
}

// Saved, and read again.
Group library(const SettingGroup::Children& children) {
  // Files from an earlier round of a loop would otherwise be read along with the new ones.
  removeItem(scratch("library"));
  EXPECT_TRUE(save(groupOf("Library", children)));
  return load();
}

Strings paths(const Group& group) {
  Strings all;
  for (const auto& setting : group->allSettings()) {
    // A path starts with the file name of the topmost group, so cutting that and the slash turns
    // “outer/inner/a.korvidsetting” into “inner/a”. This holds only for a group that has no
    // container itself.
    all.push_back(deletingPathExtension(setting->path()).substr(group->fileName().size() + 1));
  }
  return all;
}

// Being a set, this drops duplicates and sorts, so it tells whether a preset is still there but
// not where or how often.
std::set<std::string> marks(const Group& group) {
  std::set<std::string> all;
  for (const auto& setting : group->allSettings()) all.insert(setting->description());
  return all;
}

TEST(SettingGroup, InsertingMovesAChildButNeverMakesARing) {
  const auto a = preset("a"), b = preset("b");
  const Group inner = groupOf("inner", {a, b});
  const Group outer = groupOf("outer", {inner});
  // The child is already in the group, so adding it again moves it to the end instead of listing
  // it twice.
  inner->addChild(a);
  EXPECT_THAT(inner->settings(), ElementsAre(b, a));
  outer->addChildren(inner->children());
  EXPECT_THAT(outer->settings(), ElementsAre(b, a));
  EXPECT_THAT(inner->children(), IsEmpty());

  EXPECT_THROW(inner->addChild(outer), std::logic_error);
  EXPECT_THROW(inner->addChild(inner), std::logic_error);
  EXPECT_THROW(outer->replaceObjectInChildrenAtIndex(0, outer), std::logic_error);
  // The children are inner, b, a at this point. The preset a is both taken out at index 2 and put
  // in at index 1, and must come out of that with its container set; b is left without one.
  outer->replaceChildrenAtIndexes({1, 2}, {a, preset("c")});
  EXPECT_EQ(a->container(), outer);
  EXPECT_FALSE(b->container());
}

TEST(SettingGroup, FindsItemsAndFreeNames) {
  const auto summer = preset("ÉTÉ"), web = marked("été web");
  web->setName("Web");
  const Group inner = groupOf("Les étés", {web});
  const Group root = groupOf("Root", {summer, inner, preset("ÉTÉ 2")});
  // Matching ignores case, goes down into groups and looks at descriptions as well: the preset
  // named “Web” is found by its description “été web”.
  EXPECT_THAT(root->childrenMatching("été"), ElementsAre(summer, inner, web, root->children()[2]));
  EXPECT_THAT(root->settingsMatching("WEB"), ElementsAre(web));
  // Taken names are skipped: “ÉTÉ” and “ÉTÉ 2” exist, which gives 3. Settings count from 2, groups
  // from 1.
  EXPECT_EQ(root->uniqueSettingNameWithBase("ÉTÉ"), "ÉTÉ 3");
  EXPECT_EQ(root->uniqueGroupNameWithBase("Les étés"), "Les étés 1");
  EXPECT_EQ(root->objectWithPath("/Les étés.destination/Web.korvidsetting"), web);
  // A setting has nothing below it, so a path that goes on past one leads nowhere.
  EXPECT_FALSE(root->objectWithPath("ÉTÉ.korvidsetting/more"));
  EXPECT_TRUE(root->containsItem(web) && root->containsObject(web) && !inner->containsItem(summer));

  Error error;
  SettingGroup::Text name = std::string(244, 'x');
  EXPECT_FALSE(inner->validateName(name, &error));
  EXPECT_EQ(error.code(), 1004);
  root->addChild(groupOf("Other"));
  // The assignment yields the variable itself, which is what validateName takes, so each call
  // checks the newly assigned name.
  EXPECT_FALSE(inner->validateName(name = "Other", &error));
  EXPECT_EQ(error.code(), 1001);

  // One file name for two names: the second could never be saved.
  root->addChildren({preset("a/b"), groupOf("c/d")});
  // A slash is stored as a colon, so “a/b” already occupies the file name that “a:b” would need.
  // Settings and groups do not compete with each other, which is why a group may still be called
  // “a:b”.
  EXPECT_EQ(root->uniqueSettingNameWithBase("a:b"), "a:b 2");
  EXPECT_EQ(root->uniqueGroupNameWithBase("c:d"), "c:d 1");
  EXPECT_EQ(root->uniqueGroupNameWithBase("a:b"), "a:b");
  EXPECT_FALSE(summer->validateName(name = "a:b", &error));
  EXPECT_EQ(error.code(), 1000);
  EXPECT_FALSE(inner->validateName(name = "c:d", &error));
  EXPECT_EQ(error.code(), 1001);
  EXPECT_TRUE(inner->validateName(name = "a:b"));
}

TEST(SettingGroup, CopyIsDeep) {
  const Group inner = groupOf("inner", {preset("a"), groupOf("deeper", {preset("b")})});
  const Group outer = groupOf("outer", {inner});
  inner->setJobAction(JobAction::OpenJobAction());
  const Group twin = inner->copy();
  // Renames a preset inside the twin; the original must still answer “inner/a”, and the nested
  // group must have been copied along with its own preset.
  twin->settings().at(0)->setName("changed");
  EXPECT_THAT(paths(twin), ElementsAre("changed", "deeper/b"));
  EXPECT_THAT(paths(outer), ElementsAre("inner/a", "inner/deeper/b"));
  EXPECT_FALSE(twin->container());
  EXPECT_EQ(twin->sortName(), "1.0.inner");
}

TEST(GroupFolder, KeepsTheTreeAndRewritesOnlyWhatChanged) {
  const Group destination = groupOf("Für/🎬", {preset("b"), preset("A")});
  destination->setDescription("Opens it");
  destination->setJobAction(JobAction::OpenJobAction());
  const Group root = library({destination, preset("top"), groupOf("gone", {preset("c")})});
  // A load sorts: settings come before groups, and “A” before “b” although they were added the
  // other way round.
  EXPECT_THAT(paths(root), ElementsAre("top", "Für:🎬/A", "Für:🎬/b", "gone/c"));
  const Group read = root->groupWithName("Für/🎬");
  EXPECT_EQ(read->description(), "Opens it");
  EXPECT_TRUE(read->jobAction() && !read->isModified());

  // The first save removes the group's folder. The group counts as unmodified when it returns, and
  // the second save must still write it in full, job action included.
  root->removeChild(read);
  ASSERT_TRUE(save(root));
  root->addChild(read);
  ASSERT_TRUE(save(root));
  EXPECT_TRUE(load()->groupWithName("Für/🎬")->jobAction());

  // An equal status after the save shows that the file of the unchanged preset was not written
  // again, although its neighbor was renamed and its group edited.
  const auto untouched = fileStatus(scratch("library/Für:🎬/A.korvidsetting"));
  read->setJobAction(nullptr);
  read->settingWithName("b")->setName("renamed");
  root->removeChild(root->groupWithName("gone"));
  ASSERT_TRUE(save(root));
  EXPECT_EQ(fileStatus(scratch("library/Für:🎬/A.korvidsetting")), untouched);
  EXPECT_THAT(paths(load()), ElementsAre("top", "Für:🎬/A", "Für:🎬/renamed"));
  EXPECT_FALSE(load()->groups().at(0)->jobAction());
  EXPECT_FALSE(fileExists(scratch("library/gone")));
}

TEST(GroupFolder, PlaceholderNamesTheGroup) {
  // The cases in turn: a text that leaves the folder's own name in use, a Latin-1 byte that is not
  // valid UTF-8, a key with a localized name, a key without one, and a key whose group is hidden.
  const std::pair<std::string, std::string> placeholders[] = {{"a", "placeholder"},
                                                              {"b", "Caf\xE9"},
                                                              {"c", "%-key-%SonvexDestination"},
                                                              {"d", "%-key-%Unlisted"},
                                                              {"e", "%-key-%VimeoDestination"}};
  for (const auto& [folder, text] : placeholders) {
    scratchFile("library/" + folder + "/" + SettingGroup::placeHolderFileName(), text);
  }
  writePropertyList(scratch("library/c/setting-group-metadata.group"),
                    Dictionary{{"description", "%-key-%SonvexDestinationDesc"}});
  scratchFile("library/plain/x.krvdstng", *preset()->xmlData());
  // A folder without any preset does not become a group.
  scratchFile("library/no presets/notes.txt");

  // Has to come before the load, because the locale decides which name and description the key in
  // folder “c” gives.
  setenv("LC_ALL", "zh_CN.UTF-8", 1);
  const Group root = load();
  Strings names;
  for (const auto& group : root->groups()) names.push_back(*group->name());
  EXPECT_THAT(names, ElementsAre("%-key-%Unlisted", "a", "Café", "plain", "Quvex App (China)"));
  EXPECT_THAT(root->groups().back()->description(), HasSubstr("China"));
  EXPECT_TRUE(SettingGroup::initWithContentsOfDirectory(scratch("library/e"))->hide());
}

TEST(GroupFolder, SaveSparesWhatTheReaderLeftOut) {
  const CapturedLog log;
  library({groupOf("old", {preset("fine")})});
  // Files that a load cannot use or does not show: a truncated preset, one that is not text, one
  // of a later version, a damaged job action and the placeholder of a hidden group.
  const Strings spared = {
      scratchFile("library/Mine.korvidsetting", "<setting"),
      scratchFile("library/old/deep/bad.setting", "\xFF"),
      scratchFile("library/new.korvidsetting", tooNewXML(*preset("new"))),
      scratchFile("library/setting-group-job-action.group", "damaged"),
      scratchFile("library/site/" + SettingGroup::placeHolderFileName(),
                  "%-key-%YouTubeDestination"),
  };
  const auto contents = [&] {
    Strings all;
    for (const std::string& path : spared) all.push_back(readFile(path).value_or("gone"));
    return all;
  };
  const Strings before = contents();

  // With false, the preset of the later version is left out; the default load further down does
  // list it as “new”.
  const Group root = SettingGroup::initWithContentsOfDirectory(scratch("library"), false);
  EXPECT_THAT(paths(root), ElementsAre("old/fine"));
  // The group goes, but the folder holding its unreadable file has to stay. The new preset then
  // wants the name of another unreadable file, and must be stored without replacing it.
  root->removeObjectFromChildrenAtIndex(0);
  root->addChild(preset("Mine"));
  // The second round writes over what the first one stored, and must again keep off the spared
  // files.
  for (int round = 0; round < 2; ++round) {
    root->settings()[0]->setModified(true);
    EXPECT_TRUE(save(root));
    EXPECT_EQ(contents(), before);
    EXPECT_THAT(paths(load()), ElementsAre("Mine", "new"));
  }
}

TEST(GroupFolder, NamesThatCannotBeWrittenFailAndLoseNothing) {
  const CapturedLog log;
  const std::string outside = scratchFile("outside.korvidsetting", *preset()->xmlData());
  Group root = library({marked("a"), marked("b:c")});
  const auto a = root->settingWithName("a");
  // With its extension the first name takes 261 bytes, more than the 255 that common file systems
  // allow. The second maps to “b:c”, which the other preset already has.
  for (const std::string& name : {std::string(247, 'x'), std::string("b/c")}) {
    a->setName(name);
    EXPECT_FALSE(save(root));
    EXPECT_TRUE(a->isModified());
    EXPECT_THAT(paths(load()), ElementsAre("a", "b:c"));
    EXPECT_THAT(marks(load()), ElementsAre("a", "b:c"));
  }

  // As folder names the last two would mean the library itself and its parent. A root with one
  // setting shows that “b” stayed inside its group, and the outside file shows that nothing above
  // the library was touched.
  for (const std::string name : {"", ".", ".."}) {
    root = library({marked("a"), groupOf("g", {marked("b")})});
    root->groups()[0]->setName(name);
    EXPECT_EQ(save(root), !name.empty());
    EXPECT_THAT(marks(load()), ElementsAre("a", "b"));
    EXPECT_EQ(load()->settings().size(), 1u);
  }
  EXPECT_TRUE(fileExists(outside));
  EXPECT_FALSE(root->writeToDirectory(""));
  EXPECT_THAT(marks(library({marked("")})), ElementsAre(""));
}

TEST(GroupFolder, MovedOrExportedSettingIsStillWritten) {
  const auto second = marked("other");
  second->setName("same");
  const Group root =
      library({groupOf("A", {marked("same")}), groupOf("B", {second}), marked("top")});
  root->groups()[1]->removeObjectFromChildrenAtIndex(0);
  // Moves an unmodified preset to where another of the same name was stored. The save has to write
  // it all the same, or the file would still hold the preset marked “other”.
  root->groups()[1]->addChild(root->groups()[0]->children()[0]);
  root->settings()[0]->setDescription("edited");
  // An export to another file must not make the pending edit count as saved.
  root->settings()[0]->writeToFile(scratch("export.korvidsetting"));
  ASSERT_TRUE(save(root));
  EXPECT_THAT(paths(load()), ElementsAre("top", "B/same"));
  EXPECT_THAT(marks(load()), ElementsAre("edited", "same"));
}

TEST(GroupFolder, LinksAreReadButNeverFollowedUpOrForDeletion) {
  groupOf("Linked", {preset("shared")})->writeToDirectory(scratch("elsewhere"));
  library({groupOf("g", {preset("own")})});
  // This link leads back to the library and the next one to the folder around it; following either
  // would never end.
  writeSymbolicLink(scratch("library/g/loop"), "..");
  writeSymbolicLink(scratch("library/g/home"), scratch());
  writeSymbolicLink(scratch("library/link"), "../elsewhere");
  writeSymbolicLink(scratch("library/alias.setting"), "../elsewhere/shared.korvidsetting");

  const Group root = load();
  EXPECT_THAT(paths(root), ElementsAre("shared", "g/own", "Linked/shared"));
  // Taking out the linked group and the linked preset may delete the links, but not what they
  // point to.
  root->removeChildrenAtIndexes({0, 1, 2});
  EXPECT_TRUE(save(root));
  EXPECT_THAT(load()->children(), IsEmpty());
  EXPECT_TRUE(fileExists(scratch("elsewhere/shared.korvidsetting")));
}

// Each preset in turn is too large for the disk, and each folder in turn is read-only, while names
// are swapped, presets move and a group is renamed.
TEST(GroupFolder, NoFailingStepOfASaveLosesAPreset) {
  const CapturedLog log;
  // Exceeding the file size limit raises a signal that ends the process by default; ignored, it
  // becomes an ordinary write error.
  std::signal(SIGXFSZ, SIG_IGN);
  const Strings folders = {"library", "library/A", "library/B", "library/C"};
  // Steps 0 to 4 make one preset too large, steps 5 to 8 lock one folder. Locking has an effect
  // only for an ordinary user, since permission bits do not hold back the superuser.
  for (size_t step = 0; step < 5 + folders.size(); ++step) {
    SCOPED_TRACE(step);
    const Group root = library({marked("1"), marked("2"), groupOf("A", {marked("3")}),
                                groupOf("B", {marked("4")}), groupOf("C", {marked("5")})});
    // Taken before the moves, so the indexes keep meaning the presets marked 1 to 5.
    const Setting::List all = root->allSettings();
    all[0]->setName("2");
    all[1]->setName("1");
    root->groups()[1]->addChild(all[2]);
    root->groups()[0]->addChild(all[3]);
    root->groups()[2]->setName("D");

    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered, which lets the process raise it again afterwards. At 20,000
    // bytes it stops a preset with 30,000 bytes of custom data and lets the small ones through.
    const rlimit full{20'000, limit.rlim_max};
    const std::string locked = step < 5 ? "" : scratch(folders[step - 5]);
    if (step < 5) all[step]->setCustomData(std::string(30'000, 'x'));
    // In the steps without a locked folder the path is empty and the call merely fails.
    chmod(locked.c_str(), 0500);
    setrlimit(RLIMIT_FSIZE, &full);
    const bool isSaved = save(root);
    setrlimit(RLIMIT_FSIZE, &limit);
    chmod(locked.c_str(), 0700);

    EXPECT_FALSE(isSaved);
    // The disk may hold the old state or part of the new one, but each preset must be there.
    // Saving the same tree again, with the obstacle gone, must then complete the change.
    EXPECT_THAT(marks(load()), ElementsAre("1", "2", "3", "4", "5"));
    EXPECT_TRUE(save(root));
    EXPECT_THAT(paths(load()), UnorderedElementsAre("1", "2", "A/4", "B/3", "D/5"));
    // Description “2” under the name “1” proves that the contents were swapped and not just the
    // names left in place.
    EXPECT_EQ(load()->settingWithName("1")->description(), "2");
  }
}

}  // namespace
}  // namespace tramoui::test
