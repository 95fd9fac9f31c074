#pragma once

#include <functional>

namespace tramoui::test {

/// `Faulted`: the fault came, and the work ran to its end, whatever it answered.
enum class Ending { Killed, Finished, Failed, Faulted, NotTraceable };

/// What comes of the change after the allowed ones. `FullDisk` fails it and every later call that
/// may need room on the disk, all but removals, with ENOSPC, as a disk does that fills up.
enum class Fault { Kill, FullDisk };

/// Runs `work` in a copy of this process, which meets `fault` as it is about to write, sync,
/// rename, link, make or remove something once more than `allowedChanges` times. This process must
/// have no other thread. Answers `NotTraceable` where the fault cannot be made.
Ending runUntilChange(int allowedChanges, const std::function<bool()>& work,
                      Fault fault = Fault::Kill);

}  // namespace tramoui::test
