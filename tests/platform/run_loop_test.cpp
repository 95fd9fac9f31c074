#include <thread>

#include <poll.h>

#include <tramoui/platform/notification_center.h>
#include <tramoui/platform/operation_queue.h>
#include <tramoui/platform/progress.h>
#include <tramoui/platform/run_loop.h>

#include "support/support.h"

namespace tramoui::test {
namespace {

TEST(MainRunLoop, RunsTasksAndTimersInOrderOfTime) {
  ManualClock clock;
  Strings ran;
  Timer repeating, moved;
  auto dropped = std::make_unique<Timer>();
  RunLoop::main().postAfter(1.5, [&] { ran.push_back("late"); });
  RunLoop::main().post([&] { ran.push_back("now"); });
  repeating.start(
      1, [&] { ran.push_back("tick"); }, Timer::Repeat::Yes);
  dropped->start(1, [&] { ran.push_back("dropped"); });
  moved.start(1, [&] { ran.push_back("early"); });
  moved.start(0.5, [&] { dropped.reset(); });

  clock.advance(1);
  EXPECT_THAT(ran, ElementsAre("now", "tick"));
  clock.advance(1);
  EXPECT_THAT(ran, ElementsAre("now", "tick", "late", "tick"));
  EXPECT_FALSE(moved.isValid());
}

TEST(MainRunLoop, AHostsOwnLoopDrivesItThroughOneDescriptorAcrossThreads) {
  RunLoop& loop = RunLoop::main();
  pollfd descriptor{loop.fileDescriptor(), POLLIN, 0};
  EXPECT_EQ(poll(&descriptor, 1, 0), 0);

  bool ranOnMain = false;
  std::thread worker([&] { loop.performAndWait([&] { ranOnMain = loop.isMainThread(); }); });
  EXPECT_EQ(poll(&descriptor, 1, 60'000), 1);
  EXPECT_EQ(loop.runPending(), 1);
  worker.join();
  EXPECT_TRUE(ranOnMain);
  EXPECT_EQ(poll(&descriptor, 1, 0), 0);
}

TEST(OperationQueues, CancelWhatWaitsAndWaitForWhatRunsOnThreads) {
  std::atomic<int> stage = 0;
  {
    OperationQueue queue;
    queue.addOperation([&](const Operation& operation) {
      stage = 1;
      while (!operation.isCancelled()) std::this_thread::yield();
      stage = 2;
    });
    queue.addOperation([&](const Operation&) { stage = 3; });
    ASSERT_TRUE(eventually([&] { return stage == 1; }));
    EXPECT_EQ(queue.operationCount(), 2);
  }
  EXPECT_EQ(stage, 2);
}

TEST(Notifications, ReachTheLivingObserversOfTheirSender) {
  NotificationCenter& center = NotificationCenter::defaultCenter();
  const ObjectRef sender = Progress::initWithTotalUnitCount(1);
  Strings seen;
  Observation second;
  const auto first = center.addObserver("Changed", [&](const Notification& notification) {
    seen.push_back(lookUp(notification.userInfo, "what").description());
    second.reset();
  });
  second = center.addObserver("Changed", [&](const Notification&) { seen.push_back("second"); });
  const auto third =
      center.addObserver("Changed", sender, [&](const Notification&) { seen.push_back("third"); });
  center.post("Changed", nullptr, {{"what", "a"}});
  center.post("Changed", sender, {{"what", "b"}});
  EXPECT_THAT(seen, ElementsAre("a", "b", "third"));
}

}  // namespace
}  // namespace tramoui::test
