/*
 * Checks paths, URLs, file operations, user folders and stored defaults against real files in a
 * scratch folder. The file tests provoke failures through system limits, locks, links and odd
 * entries, then look at the folder's whole contents, so a leftover temporary shows as clearly as
 * lost data. The defaults tests write to the file behind the library and expect synchronize to
 * merge both sides.
 */
#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <tramoui/platform/folders.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/property_list.h>
#include <tramoui/platform/url.h>
#include <tramoui/platform/user_defaults.h>

#include "support/support.h"

namespace tramoui::test {
namespace {

TEST(Paths, IgnoreATrailingSlash) {
  struct Case {
    const char *path, *parent, *name, *stem, *extension;
  };
  // A dot at the start or the end of a name begins no extension, so .hidden and "a." keep their
  // whole name as the stem.
  for (const Case& c : {Case{"/a/b.c.mov/", "/a", "b.c.mov", "/a/b.c", "mov"},
                        {"/a.b/.hidden", "/a.b", ".hidden", "/a.b/.hidden", ""},
                        {"/a", "/", "a", "/a", ""},
                        {"a.", "", "a.", "a.", ""},
                        {"/", "/", "/", "/", ""},
                        {"", "", "", "", ""}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(deletingLastPathComponent(c.path), c.parent);
    EXPECT_EQ(lastPathComponent(c.path), c.name);
    EXPECT_EQ(deletingPathExtension(c.path), c.stem);
    EXPECT_EQ(pathExtension(c.path), c.extension);
  }
  EXPECT_EQ(appendingPathComponent("/a/", "/b/"), "/a/b");
}

TEST(URLs, CarryAnyFileName) {
  // The names hold characters that mean something in a URL, a percent sign that begins no escape,
  // one that looks like an escape, and a byte that is not UTF-8. Each must survive being written
  // as a URL and parsed again.
  for (const char* path : {"/a/a#1?.mov", "/100%.mov", "/%41 é🎬;&", "/\xFF"}) {
    URL url = *URL::parse(URL::fileURL(path).string());
    url.setQueryValue("tc", "1&2=%");
    url.setQueryValue("rate", "25");
    // Setting nullopt removes the parameter instead of leaving it empty.
    url.setQueryValue("rate", std::nullopt);
    EXPECT_EQ(url.path(), path);
    EXPECT_EQ(url.queryValue("tc"), "1&2=%");
    EXPECT_EQ(url.queryValue("rate"), std::nullopt);
  }
  EXPECT_EQ(URL::parse("file:///my 100%")->string(), "file:///my%20100%25");

  // The password itself contains an @, so the host starts after the last one. The scheme is
  // compared in lower case, the host loses its brackets, and the description leaves out the
  // password.
  const URL remote = *URL::parse("FTP://me:s@cret@[::1]:21/x");
  EXPECT_EQ(remote.scheme() + remote.host(), "ftp::1");
  EXPECT_EQ(remote.port(), 21);
  EXPECT_EQ(remote.description(), "FTP://me@[::1]:21/x");
}

TEST(Files, AFailedWriteLeavesTheOldFileAndNothingElse) {
  const std::string path = scratchFile("preset", "old");
  // By default this signal ends the process when a write passes the size limit. Ignored, it lets
  // the write fail with an error that the library can report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  // The hard limit stays as it was, because an ordinary process could not raise it again.
  const rlimit diskFull{10, before.rlim_max};
  setrlimit(RLIMIT_FSIZE, &diskFull);
  Error error;
  const bool written = writeFile(path, std::string(100, 'x'), &error);
  // The limit is lifted before the expectations, as it applies to any file the process writes, a
  // test log included.
  setrlimit(RLIMIT_FSIZE, &before);

  EXPECT_FALSE(written);
  EXPECT_EQ(error[kFilePathKey], path);
  EXPECT_FALSE(writeFile(path, "new", &error, {.replaces = false}));
  EXPECT_EQ(error.code(), EEXIST);
  EXPECT_EQ(readFile(path), "old");
  EXPECT_THAT(*directoryContents(scratch()), ElementsAre("preset"));
}

TEST(Files, AStreamedWriteIsWholeOrLeavesTheOldFile) {
  const std::string path = scratchFile("batch", "old");
  const auto pieces = [](int count, bool fails) {
    return [=](const ByteSink& sink) {
      for (int piece = 0; piece < count; ++piece) {
        if (!sink(std::string(1000, char('a' + piece)))) return false;
      }
      return !fails;
    };
  };
  Error error;
  EXPECT_FALSE(writeFile(path, pieces(3, true), &error));
  EXPECT_FALSE(error) << "The source tells its own failure.";

  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  // The limit falls inside the second piece of 1000 bytes, so the failure comes after part of the
  // data has been written.
  const rlimit diskFull{1500, before.rlim_max};
  setrlimit(RLIMIT_FSIZE, &diskFull);
  const bool written = writeFile(path, pieces(3, false), &error);
  setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_FALSE(written);
  EXPECT_EQ(error[kFilePathKey], path);
  EXPECT_EQ(readFile(path), "old");
  EXPECT_THAT(*directoryContents(scratch()), ElementsAre("batch"));

  ASSERT_TRUE(writeFile(path, pieces(3, false)));
  EXPECT_EQ(readFile(path),
            std::string(1000, 'a') + std::string(1000, 'b') + std::string(1000, 'c'));
}

// A writer holds its temporary locked, so what a killed one left is told from what one is writing.
TEST(Files, AWriteClearsWhatKilledWritersLeftAndNothingElse) {
  const auto temporary = [](const std::string& suffix = "") {
    return ".tramo-" + makeUUID() + suffix;
  };
  const std::string held = scratchFile(temporary(), "being written");
  const int writer = open(held.c_str(), O_RDONLY | O_CLOEXEC);
  // The lock belongs to this open file and not to the process, so the library's own attempt to
  // lock the same file in this process fails as it would from another.
  ASSERT_EQ(flock(writer, LOCK_EX | LOCK_NB), 0);
  const std::string stale = temporary();
  scratchFile(stale, "half");
  // The links point to the root folder. Clearing them must remove the links themselves and leave
  // their target alone.
  ASSERT_TRUE(writeSymbolicLink(scratch(stale + ".link"), "/"));
  ASSERT_TRUE(writeSymbolicLink(scratch(temporary(".link")), "/"));
  // Near misses that must stay: no UUID, a foreign suffix, and no leading dot. The folder below
  // has a fitting name but is kept too, because it is a folder.
  const Strings others = {".tramo-notes", temporary(".txt"), temporary().substr(1)};
  for (const std::string& name : others) scratchFile(name, "the user's");
  const std::string folder = scratchFolder(temporary());

  ASSERT_TRUE(writeFile(scratch("preset"), "new"));
  Strings expected = others;
  expected.insert(expected.end(), {lastPathComponent(held), lastPathComponent(folder), "preset"});
  EXPECT_THAT(*directoryContents(scratch()), testing::UnorderedElementsAreArray(expected));
  // Closing the descriptor releases the lock, so the next write takes the file for a leftover and
  // removes it.
  close(writer);
  ASSERT_TRUE(writeFile(scratch("preset"), "newer"));
  std::erase(expected, lastPathComponent(held));
  EXPECT_THAT(*directoryContents(scratch()), testing::UnorderedElementsAreArray(expected));
}

TEST(Files, LinksAreReplacedAndRemovedButNeverFollowed) {
  const std::string kept = scratchFile("folder/kept", "old");
  ASSERT_TRUE(writeSymbolicLink(scratch("link"), kept));
  ASSERT_TRUE(writeFile(scratch("link"), "new"));
  EXPECT_FALSE(isSymbolicLink(scratch("link")));
  EXPECT_FALSE(moveItem(scratch("link"), kept));
  ASSERT_TRUE(writeSymbolicLink(scratch("link"), scratch("folder")));
  // With a slash at its end, the system would resolve the path to the folder behind the link. Here
  // the link goes and the folder's file stays.
  EXPECT_TRUE(removeItem(scratch("link") + "/"));
  EXPECT_EQ(readFile(kept), "old");
}

// A pass asks about each file once and sees one state of it, until the library changes a file.
TEST(Files, AStatusScopeAsksOnceUntilAFileIsChanged) {
  const std::string path = scratch("asked");
  const auto makeBehindTheLibrary = [&] {
    ASSERT_EQ(close(open(path.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
  };
  {
    const FileStatusScope pass;
    EXPECT_FALSE(fileExists(path) || isReadable(path));
    makeBehindTheLibrary();
    {
      const FileStatusScope nested;
      // A nested scope shares what the outer one remembers, so the new file is still not seen.
      EXPECT_FALSE(fileExists(path) || isReadable(path));
    }
    EXPECT_FALSE(fileExists(path));
    // A write through the library drops what was remembered, even about other files, so the next
    // question finds the file.
    ASSERT_TRUE(writeFile(scratch("other"), ""));
    EXPECT_TRUE(fileExists(path) && isReadable(path));
    ASSERT_EQ(unlink(path.c_str()), 0);
    // The file is already gone, but this pass has just seen it and keeps its answer until the
    // scope ends.
    EXPECT_TRUE(isRegularFile(path));
  }
  EXPECT_FALSE(fileExists(path));
  makeBehindTheLibrary();
  EXPECT_TRUE(fileExists(path));
}

TEST(Files, OddEntriesGiveErrorsRatherThanExceptionsOrWaits) {
  const std::string tooLong = scratch(std::string(300, 'x'));
  EXPECT_FALSE(fileExists(tooLong) || isDirectory(tooLong) || writeFile(tooLong, "") ||
               createDirectory(tooLong) || removeItem(tooLong) || directoryContents(tooLong));
  EXPECT_EQ(resolvedPath(tooLong), tooLong);
  // 255 bytes is the longest name common file systems allow, so the temporary for this write
  // cannot be the name with something added.
  EXPECT_TRUE(writeFile(scratch(std::string(255, 'x')), ""));

  // Opening a pipe for reading normally waits for a writer. None comes here, so a read that did
  // not guard against it would hang the test.
  mkfifo(scratch("pipe").c_str(), 0600);
  EXPECT_FALSE(readFile(scratch("pipe")));
  EXPECT_FALSE(readASCIIFile(scratchFile("accented", "é")));
  EXPECT_FALSE(createDirectory(scratch("accented")));
  // Root is not held back by these permissions, so the expectation needs an ordinary user.
  chmod(scratchFolder("locked").c_str(), 0500);
  EXPECT_FALSE(isWritable(scratch("locked")) || writeFile(scratch("locked/file"), ""));
}

TEST(Folders, FollowTheUserDirectories) {
  EXPECT_EQ(desktopDirectory(), homeDirectory() + "/Desktop");
  createDirectory(configurationDirectory());
  writeFile(configurationDirectory() + "/user-dirs.dirs", "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n");
  EXPECT_EQ(moviesDirectory(), expandingTilde("~/Filme"));
}

TEST(Defaults, MergeWithOtherProcessesAndSpareADamagedFile) {
  UserDefaults& defaults = UserDefaults::domain("test." + makeUUID());
  defaults.setObject(1, "ours");
  // The removal is noted although the key is not there yet. On synchronize it deletes the 3 found
  // in the file, while the other process's 2 is taken over.
  defaults.removeObjectForKey("removed");
  createDirectory(deletingLastPathComponent(defaults.path()));
  writePropertyList(defaults.path(), Dictionary{{"theirs", 2}, {"removed", 3}});
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_EQ(readPropertyList(defaults.path()), Value(Dictionary{{"ours", 1}, {"theirs", 2}}));

  writeFile(defaults.path(), "<plist><dict><key>cut");
  defaults.setObject(4, "ours");
  ASSERT_TRUE(defaults.synchronize());
  // The value survives because it was merged into memory before the file was damaged. The damaged
  // file is kept under another name rather than overwritten.
  EXPECT_EQ((*readPropertyList(defaults.path()))["theirs"], 2);
  EXPECT_THAT(*directoryContents(deletingLastPathComponent(defaults.path())),
              Contains(HasSubstr(".damaged")));
}

TEST(Defaults, FallBackOnSuites) {
  UserDefaults& defaults = UserDefaults::domain("test.own");
  UserDefaults::domain("test.other").setObject("theirs", "name");
  defaults.addSuiteNamed("test.other");
  EXPECT_EQ(defaults.stringForKey("name"), "theirs");
  defaults.removeSuiteNamed("test.other");
  EXPECT_EQ(defaults.stringForKey("name"), std::nullopt);
}

}  // namespace
}  // namespace tramoui::test
