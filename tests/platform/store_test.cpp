#include <atomic>
#include <thread>

#include <sys/stat.h>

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
    const bool isFolder = isDirectory(path) && !isSymbolicLink(path);
    entries.push_back(name + (isFolder ? "/" : "=" + readFile(path).value_or("?")));
    if (isFolder) {
      for (const std::string& inner : entriesOf(path)) entries.push_back(name + "/" + inner);
    }
  }
  return entries;
}

// What a load finds after a commit that was killed, or after anything else that was left there. A
// folder that held nothing but what a dead commit staged goes with it. A journal that cannot be
// read, parsed or carried out in full leaves every file where it is, also outside the store, and
// fails the load and every commit with an error that names it.
TEST(StoreCommit, ALoadFinishesAJournalOrLeavesTheStoreAsItWas) {
  struct Case {
    const char* name;
    std::string journal;
    Strings found;  // Nothing: all stays as it was.
    std::function<void(const std::string&)> prepare = {};
  };
  const std::string staged = std::string("g/") + kStaged;
  const std::string inLink = std::string("link/") + kStaged;
  const auto readOnly = [](const std::string& root) { chmod((root + "/g").c_str(), 0555); };
  const Case cases[] = {
      {"killed after its commit point",
       "tramo-journal 1\nrename " + staged + " g/new\nremove old\nrmdir gone\nend\n",
       {"g/", "g/new=staged", "link=?"}},
      {"killed before it", "", {"gone/", "link=?", "old=old"}},
      {"cut short", "tramo-journal 1\nrename " + staged + " g/new\n", {}},
      {"leading out of the store", "tramo-journal 1\nremove ../outside\nend\n", {}},
      {"renaming what was not staged", "tramo-journal 1\nrename old g/new\nend\n", {}},
      {"renaming into another folder", "tramo-journal 1\nrename " + staged + " new\nend\n", {}},
      {"of a later version", "tramo-journal 2\nremove old\nend\n", {}},
      {"with a blank line", "tramo-journal 1\n\nremove old\nend\n", {}},
      {"with carriage returns", "tramo-journal 1\r\nremove old\r\nend\r\n", {}},
      {"through a link",
       "tramo-journal 1\nrename " + inLink + " link/new\nremove link/victim\nend\n",
       {}},
      {"removing behind a link", "tramo-journal 1\nremove old\nremove link/victim\nend\n", {}},
      {"renaming into a folder that cannot be written",
       "tramo-journal 1\nrename " + staged + " g/new\nremove old\nend\n",
       {},
       readOnly},
      {"that cannot be read",
       "tramo-journal 1\nremove old\nend\n",
       {},
       [](const std::string& root) { chmod((root + "/.tramo-journal").c_str(), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string root = scratchFolder("cases/store");
    scratchFile("cases/outside", "outside");
    scratchFile("cases/store/old", "old");
    scratchFile("cases/store/g/" + std::string(kStaged), "staged");
    scratchFolder("cases/store/gone");
    scratchFile("cases/elsewhere/victim", "victim");
    scratchFile("cases/elsewhere/" + std::string(kStaged), "planted");
    writeSymbolicLink(root + "/link", "../elsewhere");
    if (!c.journal.empty()) scratchFile("cases/store/.tramo-journal", c.journal);
    if (c.prepare) c.prepare(root);
    const Strings before = entriesOf(scratch("cases"));

    Error error;
    const bool isFinished = StoreCommit::recover(root, StoreCommit::Scope::Tree, &error);
    const Strings found = entriesOf(scratch("cases"));
    if (c.found.empty()) {
      EXPECT_FALSE(isFinished);
      EXPECT_EQ(found, before);
      EXPECT_THAT(error.localizedDescription(), HasSubstr(root + "/.tramo-journal"));
      StoreCommit commit(root);
      Error failure;
      EXPECT_FALSE(commit.write(root + "/new", "new", &failure) && commit.commit(&failure));
      EXPECT_EQ(failure.localizedDescription(), error.localizedDescription());
    } else {
      EXPECT_TRUE(isFinished) << error.localizedDescription();
      // Nothing outside the store is touched.
      Strings expected = {"elsewhere/", "elsewhere/" + std::string(kStaged) + "=planted",
                          "elsewhere/victim=victim", "outside=outside", "store/"};
      for (const std::string& entry : c.found) expected.push_back("store/" + entry);
      std::ranges::sort(expected);
      EXPECT_EQ(found, expected);
    }
    chmod((root + "/g").c_str(), 0755);
    chmod((root + "/.tramo-journal").c_str(), 0644);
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

// A second commit on one store from the thread that makes one would wait for itself for ever; on
// another thread, it waits its turn.
TEST(StoreCommit, ANestedCommitIsAProgrammingErrorAndAnotherThreadWaitsItsTurn) {
  const std::string root = scratchFolder("store");
  std::thread other;
  std::atomic<bool> isCommitted = false;
  {
    StoreCommit outer(root);
    ASSERT_TRUE(outer.write(root + "/outer", "outer"));
    EXPECT_THROW(StoreCommit::recover(root), std::logic_error);
    StoreCommit inner(root);
    EXPECT_THROW(inner.write(root + "/inner", "inner"), std::logic_error);
    other = std::thread([&] {
      StoreCommit later(root);
      isCommitted = later.write(root + "/later", "later") && later.commit();
    });
    EXPECT_TRUE(outer.commit());
    EXPECT_FALSE(isCommitted);
  }
  other.join();
  EXPECT_TRUE(isCommitted);
  EXPECT_THAT(entriesOf(root), ElementsAre("later=later", "outer=outer"));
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
