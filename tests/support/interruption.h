#pragma once

#include <functional>

namespace tramoui::test {

enum class Ending { Killed, Finished, Failed, NotTraceable };

/// Runs `work` in a copy of this process, which is killed as it is about to write, sync, rename,
/// link, make or remove something once more than `allowedChanges` times. This process must have no
/// other thread.
Ending runUntilChange(int allowedChanges, const std::function<bool()>& work);

}  // namespace tramoui::test
