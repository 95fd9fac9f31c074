#include <tramoui/platform/path.h>
#include <tramoui/platform/store.h>

#include "support/support.h"

namespace tramoui::test {
namespace {

using testing::ElementsAre;

constexpr char kStaged[] = ".tramo-0123abcd-0000-4000-8000-00000000abcd.staged";

Strings entriesOf(const std::string& folder) {
  Strings entries;
  for (const std::string& name : directoryContents(folder).value_or(Strings())) {
    const std::string path = appendingPathComponent(folder, name);
    entries.push_back(name + (isDirectory(path) ? "/" : "=" + readFile(path).value_or("?")));
    if (isDirectory(path)) {
      for (const std::string& inner : entriesOf(path)) entries.push_back(name + "/" + inner);
    }
  }
  return entries;
}

// What a load finds after a commit that was killed, or after anything else that was left there. A
// folder that held nothing but what a dead commit staged goes with it.
TEST(StoreCommit, ALoadFinishesAJournalOrSetsItAsideAndClearsWhatWasStaged) {
  struct Case {
    const char* name;
    std::string journal;
    Strings found;
  };
  const std::string staged = std::string("g/") + kStaged;
  const Case cases[] = {
      {"killed after its commit point",
       "tramo-journal 1\nrename " + staged + " g/new\nremove old\nrmdir gone\nend\n",
       {"g/", "g/new=staged", "outside=outside"}},
      {"killed before it", "", {"gone/", "old=old", "outside=outside"}},
      {"cut short",
       "tramo-journal 1\nrename " + staged + " g/new\n",
       {".tramo-journal.damaged", "gone/", "old=old", "outside=outside"}},
      {"leading out of the store",
       "tramo-journal 1\nremove ../outside\nend\n",
       {".tramo-journal.damaged", "gone/", "old=old", "outside=outside"}},
      {"renaming what was not staged",
       "tramo-journal 1\nrename old g/new\nend\n",
       {".tramo-journal.damaged", "gone/", "old=old", "outside=outside"}},
      {"of a later version",
       "tramo-journal 2\nremove old\nend\n",
       {".tramo-journal.damaged", "gone/", "old=old", "outside=outside"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string root = scratchFolder("cases/store");
    scratchFile("cases/outside", "outside");
    scratchFile("cases/store/old", "old");
    scratchFile("cases/store/g/" + std::string(kStaged), "staged");
    scratchFolder("cases/store/gone");
    if (!c.journal.empty()) scratchFile("cases/store/.tramo-journal", c.journal);

    EXPECT_TRUE(StoreCommit::recover(root));
    Strings found = entriesOf(scratch("cases"));
    // A damaged journal keeps its content under a name of its own.
    for (std::string& entry : found) {
      if (entry.find(".damaged") != std::string::npos) entry = "store/.tramo-journal.damaged";
    }
    Strings expected;
    for (const std::string& entry : c.found) {
      expected.push_back(entry == "outside=outside" ? entry : "store/" + entry);
    }
    expected.insert(expected.begin(), "store/");
    std::ranges::sort(expected);
    std::ranges::sort(found);
    EXPECT_EQ(found, expected);
    removeItem(scratch("cases"));
  }
}

TEST(StoreCommit, MakesAllOrNothingAndRefusesWhatCouldNotTakeItsName) {
  const std::string root = scratchFolder("store");
  scratchFile("store/kept", "kept");
  scratchFile("store/old", "old");
  {
    StoreCommit commit(root);
    EXPECT_TRUE(commit.write(root + "/a/new", "new"));
    commit.remove(root + "/old");
    Error error;
    EXPECT_FALSE(commit.write(root + "/" + std::string(300, 'n'), "long", &error));
    EXPECT_EQ(error.code(), ENAMETOOLONG);
  }
  EXPECT_THAT(entriesOf(root), ElementsAre("kept=kept", "old=old"));

  StoreCommit commit(root);
  EXPECT_TRUE(commit.write(root + "/a/new", "new"));
  EXPECT_TRUE(commit.write(root + "/old", "replaced"));
  commit.remove(root + "/old");
  EXPECT_TRUE(commit.writeSymbolicLink(root + "/link", "a/new"));
  EXPECT_TRUE(commit.commit());
  EXPECT_THAT(entriesOf(root), ElementsAre("a/", "a/new=new", "kept=kept", "link=new"));
  EXPECT_THROW(commit.remove(scratch("elsewhere")), std::logic_error);
}

TEST(StoreCommit, WhatCouldNotBeReadIsNotedWithAllThatItHolds) {
  const std::string folder = scratchFolder("store/unread");
  EXPECT_FALSE(wasUnread(folder + "/inside"));
  noteUnread(folder);
  EXPECT_TRUE(wasUnread(folder + "/inside"));
  EXPECT_TRUE(wasUnread(scratch("store/./unread")));
  EXPECT_FALSE(wasUnread(scratch("store/unread-too")));
  Error missing;
  readFile(scratch("none"), &missing);
  EXPECT_FALSE(isReadFailure(missing));
  Error denied(kSystemErrorDomain, EACCES, "denied");
  EXPECT_TRUE(isReadFailure(denied));
}

}  // namespace
}  // namespace tramoui::test
