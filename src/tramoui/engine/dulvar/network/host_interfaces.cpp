/*
 * Sends the daemon's signals as distributed notifications when a host does not override them.
 */
#include <tramoui/engine/dulvar/network/host_interfaces.h>
#include <tramoui/engine/ustrel/exception.h>
#include <tramoui/platform/distributed_notification_center.h>

namespace dulvar {
namespace {

// Both signals end here, so a post that fails reaches either caller as a General exception that
// carries the platform's error.
void broadcast(std::string_view name, const platform::Dictionary& userInfo) {
  platform::Error error;
  if (!platform::DistributedNotificationCenter::defaultCenter().post(name, userInfo, &error)) {
    throw ustrel::CException(error, ustrel::CException::Type::General);
  }
}

}  // namespace

void ServiceDaemon::signalDaemon(std::string_view name, const platform::Dictionary& userInfo) {
  broadcast(name, userInfo);
}

void ServiceDaemon::signalFrom(std::string_view name, int, const platform::Dictionary& userInfo) {
  broadcast(name, userInfo);
}

}  // namespace dulvar
