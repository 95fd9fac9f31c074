/*
 * Checks that notifications cross between processes in order and arrive on the main thread, and
 * that a folder others could enter or redirect is refused. Nothing is heard while the test is
 * posting; delivery happens once eventually lets the run loop turn.
 */
#include <sys/stat.h>

#include <tramoui/platform/distributed_notification_center.h>
#include <tramoui/platform/private_directory.h>
#include <tramoui/platform/run_loop.h>

#include "support/encoding_service.h"
#include "support/support.h"

namespace tramoui::test {
namespace {

TEST(DistributedNotifications, CrossProcessesInOrderAndArriveOnTheMainThread) {
  auto& center = DistributedNotificationCenter::defaultCenter();
  Array heard;
  const Observation observation = center.addObserver("Tick", [&](const Notification& notification) {
    EXPECT_TRUE(RunLoop::main().isMainThread());
    heard.push_back(lookUp(notification.userInfo, "number"));
  });

  const EncodingService other(transcoder("A", "a"));
  Array sent;
  for (int number = 0; number < 50; ++number) {  // More than a socket's queue holds.
    other.post("Tock", {});
    other.post("Tick", {{"number", sent.emplace_back(number)}});
  }
  // A post in the center of this process alone must not show up in heard, nor may the oversized
  // one after it, which is refused.
  NotificationCenter::defaultCenter().post("Tick");
  EXPECT_FALSE(center.post("Tick", {{"number", std::string(100'000, '9')}}));
  EXPECT_TRUE(center.post("Tick", {{"number", sent.emplace_back("own")}}));
  EXPECT_THAT(heard, IsEmpty());
  // Waiting for at least as many lets a surplus notification end the wait too, and the comparison
  // below then catches it.
  EXPECT_TRUE(eventually([&] { return heard.size() >= sent.size(); }));
  EXPECT_EQ(heard, sent);
}

TEST(DistributedNotifications, RefuseAFolderThatOthersCanEnter) {
  const std::string folder = privateRuntimeDirectory().value();
  chmod(folder.c_str(), 0777);
  EXPECT_FALSE(DistributedNotificationCenter::defaultCenter().post("Tick"));

  // The mode is put right first, so that the symbolic link is the one reason left for refusing the
  // folder.
  chmod(folder.c_str(), 0700);
  ASSERT_TRUE(moveItem(folder, scratch("elsewhere")));
  ASSERT_TRUE(writeSymbolicLink(folder, scratch("elsewhere")));
  EXPECT_FALSE(privateRuntimeDirectory());
}

}  // namespace
}  // namespace tramoui::test
