#include <sys/stat.h>

#include <tramoui/platform/folders.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/url.h>
#include <tramoui/settings/destination_manager.h>

#include "support/support.h"

namespace tramoui::test {
namespace {

std::shared_ptr<DestinationTemplate> destination(const std::string& name,
                                                 const std::string& parent = "file:///out/",
                                                 const std::string& format = "%B") {
  return DestinationTemplate::initWithName(name, parent, format, true);
}

std::string templateFile(const std::string& name) {
  const std::string path = scratchFolder("templates") + "/" + destination(name)->fileName();
  destination(name)->writeXMLToFile(path);
  return path;
}

std::shared_ptr<DestinationMgr> startManager() {
  return DestinationMgr::initWithDirectory(scratch("templates"));
}

TEST(DestinationTemplate, ExpandsInOnePassToAnEscapedURL) {
  const struct {
    const char *parent, *format, *source, *path;
  } cases[] = {
      {"file:///out/", "%B", "/in/a#1?.mov", "/out/a#1?"},
      {"file:///my%20out", "%S", "/in/100%.mov", "/my out/100%.mov"},
      {".", "%B-%t", "/in#/%t%41.mov", "/in#/%t%41-Web: HD"},
      {".", "ED_%E_%T_%%B_%x_%", "/in/a.mov", "/in/ED_mov_Web:_HD_%B_%x_%"},
      {".", "%b", "/in/.hidden.mov", "/in/_hidden"},
      {"&", "%B/%B", "/watched/a.mov", "/watched/Output/a/a"},
  };
  for (const auto& test : cases) {
    const auto url = URL::parse(*destination("", test.parent, test.format)
                                     ->formattedPathFor(test.source, "Web/ HD", false));
    EXPECT_TRUE(url->isFileURL());
    EXPECT_EQ(url->path(), test.path);
  }
  EXPECT_THAT(*destination("", "file:///out", "%D")->formattedPathFor("a", "", true),
              testing::MatchesRegex("file:///out/2...-..-.."));
  EXPECT_THAT(*destination("", "file:///out", "%B/x")->formattedPathFor("/in/...mov", "", true),
              Not(HasSubstr("/../")));
  EXPECT_EQ(destination("", "cluster")->formattedPathFor("/in/a b.mov", "", false),
            "cluster:///a%20b");
  EXPECT_EQ(
      DestinationTemplate::placeholderDestinationTemplate()->formattedPathFor("/a.mov", "", false),
      "");
}

TEST(DestinationTemplate, PasswordReachesTheEngineButNoFileOrScreen) {
  for (const std::string password : {"secret", "secret%40x", "secret#?", "secret/1", "a@secret"}) {
    for (const std::string path : {"", "/my%20dir"}) {
      const auto remote = destination("FTP", "ftp://me:" + password + "@host" + path);
      EXPECT_EQ(remote->parentDisplayURL(), "ftp://me:Password@host" + percentDecode(path));
      EXPECT_EQ(remote->summary(), "FTP: ftp://me:Password@host" + percentDecode(path) + "/");
      const auto output = URL::parse(*remote->formattedPathFor("/a.mov", "", false));
      EXPECT_EQ(percentDecode(output->components().password.value_or("")), percentDecode(password));

      ASSERT_TRUE(remote->writeXMLToFile(scratch("t")));
      EXPECT_THAT(*readFile(scratch("t")), Not(HasSubstr("secret")));
      EXPECT_FALSE(DestinationTemplate::initWithXMLFileContents(scratch("t")));
      Pasteboard board;
      board.writeObject(*remote->copy());
      EXPECT_TRUE(board.readObjects<DestinationTemplate>().at(0)->isEqual(*remote));
    }
  }
  EXPECT_EQ(destination("", "ftp://me@host:21/a%20b@c")->parentDisplayURL(),
            "ftp://me@host:21/a%20b@c");
}

TEST(DestinationTemplate, AbsentPartsAreNotEmptyOnes) {
  const auto placeholder = DestinationTemplate::placeholderDestinationTemplate();
  EXPECT_TRUE(placeholder->isPlaceholder());
  placeholder->setValueForKey(7, "parentURL");
  EXPECT_FALSE(placeholder->isPlaceholder() || placeholder->parentDisplayURL());
  EXPECT_FALSE(placeholder->isEqual(*placeholder->copy()));

  placeholder->setDisplayString("cached");
  placeholder->setValueForKey(7, "format");
  EXPECT_EQ(placeholder->format(), "%B");
  EXPECT_TRUE(placeholder->displayString().isNull());
}

// Additions, renames and removals reach the folder at once, each whole: a renamed template's
// file holds it as it is, new name included.
TEST(DestinationGroup, MirrorsItsFolder) {
  const CapturedLog log;
  templateFile("b");
  scratchFile("templates/bad.destinationTemplate", "<destinationTemplate");
  const auto group = startManager()->userDestinations();
  EXPECT_EQ(group->description(), "1 template");

  const auto added = destination(group->uniqueDestinationNameWithBase("b"));
  Notices notices(*group, {"destinations", "description"});
  group->addDestination(added);
  EXPECT_THAT(notices.take(), ElementsAre("description", "destinations"));
  EXPECT_THAT(
      *directoryContents(scratch("templates")),
      ElementsAre("b-1.destinationTemplate", "b.destinationTemplate", "bad.destinationTemplate"));
  added->setFormat("%B-%t");
  added->setName("a/Été");
  group->removeDestination(destination("b"));
  EXPECT_THAT(*directoryContents(scratch("templates")),
              ElementsAre("a:Été.destinationTemplate", "bad.destinationTemplate"));
  const auto read = DestinationGroup::initWithDirectory(scratch("templates"))->destinations();
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]->name(), "a/Été");
  EXPECT_EQ(read[0]->format(), "%B-%t");

  // Nobody chose a default, so none is written.
  EXPECT_TRUE(DestinationMgr::defaultManager()->writeToDirectory(scratch("templates")));
  EXPECT_THAT(*directoryContents(scratch("templates")),
              ElementsAre("a:Été.destinationTemplate", "bad.destinationTemplate"));
}

TEST(DestinationGroup, SparesAFileThatItCouldNotRead) {
  scratchFile("templates/Drive.destinationTemplate", "<destinationTemplate cut");
  startManager()->userDestinations()->addDestination(
      DestinationTemplate::initWithName("Drive", "file:///mnt/", "%B", true));
  EXPECT_TRUE(DestinationMgr::defaultManager()->writeToDirectory(scratch("templates")));
  EXPECT_THAT(*directoryContents(scratch("templates")),
              ElementsAre("Drive.destinationTemplate", HasSubstr(".damaged")));
}

// "a/b" and "a:b" are two names, but one file name.
TEST(DestinationGroup, NamesOfOneFileNameNeverShareAFile) {
  const auto group = startManager()->userDestinations();
  const auto first = destination("a/b", "file:///one/");
  group->addDestination(first);
  EXPECT_EQ(group->uniqueDestinationNameWithBase("a:b"), "a:b-1");
  DestinationTemplate::Text name = "a:b";
  Error error;
  EXPECT_FALSE(destination("x")->validateName(name, &error));
  EXPECT_EQ(error.code(), 1002);

  const auto second = destination("a:b", "file:///two/");
  group->addDestination(second);
  group->removeDestination(second);
  // A rename to another's file name writes nothing and keeps the file that the template had.
  const auto third = destination("c", "file:///three/");
  group->addDestination(third);
  third->setName("a:b");
  EXPECT_THAT(*directoryContents(scratch("templates")),
              ElementsAre("a:b.destinationTemplate", "c.destinationTemplate"));
  const auto read = DestinationGroup::initWithDirectory(scratch("templates"));
  ASSERT_EQ(read->destinations().size(), 2u);
  EXPECT_TRUE(read->destinations()[0]->isEqual(*first));
  EXPECT_EQ(read->destinations()[1]->parentURL(), "file:///three/");

  group->removeDestination(third);
  EXPECT_TRUE(DestinationMgr::defaultManager()->writeToDirectory(scratch("templates")));
  ASSERT_EQ(DestinationGroup::initWithDirectory(scratch("templates"))->destinations().size(), 1u);
}

TEST(DestinationMgr, ChecksNamesAgainstTheUsersTemplatesOnly) {
  templateFile("Taken");
  const auto manager = startManager();
  EXPECT_EQ(DestinationMgr::defaultManager(), manager);
  for (const auto& [proposal, code] :
       {std::pair("Taken", 1002), {"taken", 0}, {"Source", 0}, {"", 0}}) {
    DestinationTemplate::Text name = proposal;
    Error error;
    EXPECT_EQ(destination("Mine")->validateName(name, &error), code == 0);
    EXPECT_EQ(error.code(), code);
  }
}

TEST(DestinationMgr, RenamedDefaultStaysTheDefault) {
  const std::string entry = scratch("templates/.DefaultTemplate");
  writeSymbolicLink(entry, templateFile("Old"));
  // Reached through a link, so that the two paths agree only when both are resolved.
  writeSymbolicLink(scratch("alias"), scratch("templates"));
  const auto manager = DestinationMgr::initWithDirectory(scratch("alias"));
  const auto chosen = manager->defaultTemplate();
  ASSERT_EQ(chosen->name(), "Old");

  chosen->setName("New");
  EXPECT_TRUE(manager->writeToDirectory(scratch("templates")));
  EXPECT_EQ(DestinationTemplate::initWithXMLFileContents(entry)->name(), "New");

  Notices notices(*manager, {"allDestinations"});
  manager->userDestinations()->removeDestination(chosen->copy());
  EXPECT_EQ(manager->defaultTemplate(), manager->sourceTemplate());
  EXPECT_EQ(notices.take().size(), 1u);
  EXPECT_TRUE(manager->writeToDirectory(scratch("templates")));
  EXPECT_THAT(*directoryContents(scratch("templates")), ElementsAre(".DefaultTemplate"));
  EXPECT_TRUE(DestinationTemplate::initWithXMLFileContents(entry)->isSourceTemplate());
}

// Each rename moves the link to the default's file in its own commit, so names traded in a cycle
// leave the template that was the default the default, with every file holding what it is named
// for.
TEST(DestinationMgr, DefaultKeepsItsIdentityThroughACycleOfRenames) {
  for (const std::string name : {"A", "B", "C"}) {
    destination(name, "file:///" + name + "/")
        ->writeXMLToFile(scratchFolder("templates") + "/" + name + ".destinationTemplate");
  }
  const std::string entry = scratch("templates/.DefaultTemplate");
  writeSymbolicLink(entry, scratch("templates/B.destinationTemplate"));
  const auto manager = startManager();
  const auto group = manager->userDestinations();
  ASSERT_EQ(manager->defaultTemplate()->name(), "B");

  for (const auto& [from, to] : {std::pair("A", "X"), {"B", "A"}, {"X", "B"}}) {
    group->destinationWithName(from)->setName(to);
  }
  EXPECT_THAT(*directoryContents(scratch("templates")),
              ElementsAre(".DefaultTemplate", "A.destinationTemplate", "B.destinationTemplate",
                          "C.destinationTemplate"));
  for (const auto& [name, parent] : {std::pair("A", "file:///B/"), {"B", "file:///A/"}}) {
    const auto read = DestinationTemplate::initWithXMLFileContents(
        scratch(std::string("templates/") + name + ".destinationTemplate"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name(), name);
    EXPECT_EQ(read->parentURL(), parent);
  }
  EXPECT_EQ(resolvedPath(entry), resolvedPath(scratch("templates/A.destinationTemplate")));
  EXPECT_EQ(manager->defaultTemplate()->parentURL(), "file:///B/");
}

// Another process may edit or add templates at any time: a write of this one's changes leaves
// theirs as they are.
TEST(DestinationMgr, WritesOnlyTheTemplatesThatThisProcessChanged) {
  templateFile("Theirs");
  templateFile("Mine");
  const auto manager = startManager();
  destination("Theirs", "file:///theirs/")
      ->writeXMLToFile(scratch("templates/Theirs.destinationTemplate"));
  templateFile("Added");
  manager->userDestinations()->destinationWithName("Mine")->setFormat("%B-%t");
  EXPECT_TRUE(manager->writeToDirectory(scratch("templates")));
  const auto read = [](const char* file) {
    return DestinationTemplate::initWithXMLFileContents(scratch(std::string("templates/") + file));
  };
  EXPECT_EQ(read("Theirs.destinationTemplate")->parentURL(), "file:///theirs/");
  EXPECT_EQ(read("Mine.destinationTemplate")->format(), "%B-%t");
  EXPECT_TRUE(read("Added.destinationTemplate"));
}

// The default entry is written only when this process chose a default, and never over one that it
// could not read at load: another process may have chosen since.
TEST(DestinationMgr, WritesTheDefaultEntryOnlyWhenItChoseOne) {
  const std::string entry = scratchFolder("templates") + "/.DefaultTemplate";
  destination("Movies", URL::fileURL(moviesDirectory(), true).string(), "%B-%t")
      ->writeXMLToFile(entry);
  chmod(entry.c_str(), 0);
  const auto manager = startManager();
  manager->userDestinations()->addDestination(destination("Added"));
  EXPECT_TRUE(manager->writeToDirectory(scratch("templates")));
  manager->setDefaultTemplate(manager->userDestinations()->destinationWithName("Added"));
  EXPECT_FALSE(manager->writeToDirectory(scratch("templates")));
  chmod(entry.c_str(), 0644);
  EXPECT_FALSE(isSymbolicLink(entry));
  EXPECT_EQ(DestinationTemplate::initWithXMLFileContents(entry)->name(), "Movies");
  EXPECT_TRUE(isRegularFile(scratch("templates/Added.destinationTemplate")));
}

TEST(DestinationMgr, DefaultEntryMayHoldAFactoryTemplate) {
  destination("Movies", URL::fileURL(moviesDirectory(), true).string(), "%B-%t")
      ->writeXMLToFile(scratchFolder("templates") + "/.DefaultTemplate");
  EXPECT_EQ(startManager()->defaultTemplate(), startManager()->moviesTemplate());
}

TEST(DestinationMgr, DefaultEntryMayLinkToAFactoryFolder) {
  createDirectory(desktopDirectory());
  writeSymbolicLink(scratchFolder("templates") + "/.DefaultTemplate", desktopDirectory());
  EXPECT_EQ(startManager()->defaultTemplate()->name(), "Desktop");
}

}  // namespace
}  // namespace tramoui::test
