#include <filesystem>
#include <map>

#include <tramoui/engine/ustrel/media/internal/file_cache.h>

#include "support/support.h"

namespace tramoui::test {
namespace {

using ustrel::probing::FileCache;

std::map<std::string, int> reads;

std::string readCounting(const std::string& path, platform::FileStatus& /*status*/) {
  ++reads[path];
  return platform::readFile(path).value();
}

// Between the cache's look at the path and the read, another file takes its place, and goes again.
std::string readReplaced(const std::string& path, platform::FileStatus& status) {
  ++reads[path];
  std::filesystem::rename(path, path + ".kept");
  platform::writeFile(path, "other");
  const std::string content = platform::readFile(path).value();
  status = platform::fileStatus(path).value();
  std::filesystem::rename(path + ".kept", path);
  return content;
}

// A bound of two, and four files with their names for content.
class FileCacheTest : public ::testing::Test {
 protected:
  FileCacheTest() {
    reads.clear();
    for (const char* name : {"a", "b", "c", "d"}) paths_[name] = scratchFile(name, name);
  }

  std::shared_ptr<const std::string> get(const char* name) { return cache_.get(paths_[name]); }
  int readsOf(const char* name) { return reads[paths_[name]]; }

  FileCache<std::string> cache_{platform::FileStatus::Kind::File, readCounting, 2};
  std::map<std::string, std::string> paths_;
};

TEST_F(FileCacheTest, KeepsWhatIsHeldAndTheLastUsedOfTheRest) {
  const auto held = get("a");
  for (const char* name : {"b", "c", "d", "c"}) EXPECT_EQ(*get(name), name);
  // "b" is the least recently used of those that nothing holds: it alone has gone.
  const std::pair<const char*, int> cases[] = {{"a", 1}, {"c", 1}, {"d", 1}, {"b", 2}};
  for (const auto& [name, count] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(*get(name), name);
    EXPECT_EQ(readsOf(name), count);
  }
  // The same content, not a copy of it.
  EXPECT_EQ(get("a"), held);
}

TEST_F(FileCacheTest, LetsGoOfWhatIsNoLongerHeld) {
  std::weak_ptr<const std::string> released = get("a");
  for (const char* name : {"b", "c"}) get(name);
  EXPECT_TRUE(released.expired());
  get("a");
  EXPECT_EQ(readsOf("a"), 2);

  // One that outlasts the bound while it is held goes once it is released.
  auto held = get("d");
  for (const char* name : {"b", "c", "a"}) get(name);
  held = nullptr;
  get("d");
  EXPECT_EQ(readsOf("d"), 2);
}

TEST_F(FileCacheTest, ReadsAChangedOrForgottenFileAgain) {
  const auto held = get("a");
  platform::writeFile(paths_["a"], "changed");
  EXPECT_EQ(*get("a"), "changed");
  EXPECT_EQ(*held, "a");
  cache_.forget(paths_["a"]);
  get("a");
  EXPECT_EQ(readsOf("a"), 3);
}

TEST(FileCache, KeepsWhatWasReadUnderTheFileThatWasRead) {
  reads.clear();
  FileCache<std::string> cache(platform::FileStatus::Kind::File, readReplaced, 10);
  const std::string path = scratchFile("file", "content");
  EXPECT_EQ(*cache.get(path), "other");
  // The path leads to the file that it did before the read, which has not been read.
  cache.get(path);
  EXPECT_EQ(reads[path], 2);
}

// However many are held, and however often those no longer kept are swept out.
TEST(FileCache, FindsAllThatIsHeld) {
  reads.clear();
  FileCache<std::string> cache(platform::FileStatus::Kind::File, readCounting, 10);
  const std::string file = scratchFile("file", "content");
  std::vector<std::shared_ptr<const std::string>> held;
  for (int count = 0; count < 2'000; ++count) {
    const std::string link = scratch(std::to_string(count));
    std::filesystem::create_hard_link(file, link);
    held.push_back(cache.get(link));
  }
  for (int count = 0; count < 2'000; ++count) cache.get(scratch(std::to_string(count)));
  EXPECT_EQ(reads.size(), 2'000);
  for (const auto& [path, count] : reads) ASSERT_EQ(count, 1) << path;
}

}  // namespace
}  // namespace tramoui::test
