#pragma once
// The game flow's side of the runner's narrow upward interface (runner/RunnerHost.h): answers through
// the run controller of the moment, so it is safe to keep set for the life of the process.
namespace canopy {
class RunnerHost;
// The one instance, installed by the run controller when it is created.
RunnerHost& gameRunnerHost();
} // namespace canopy
