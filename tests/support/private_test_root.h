// A per-user root and desktop folder of the test run's own: a folder named
// after the process inside the root the run was given (ctest's per-test
// root), or under the temporary folder when run by hand. Two runs of the same
// test program at once (two ctest runs of one build, several worktrees, a
// program started by hand beside ctest) then never see each other's drives,
// files, settings or windows. The programs the run starts inherit it.
#pragma once

#include <filesystem>

class PrivateTestRoot {
  public:
    // The process joins its desktop while it loads, so the program runs
    // again (same process) with the new folders in its environment; returns
    // once it runs there, the folder made and empty.
    explicit PrivateTestRoot(char** argv);
    // The folder goes with the run.
    ~PrivateTestRoot();
    PrivateTestRoot(const PrivateTestRoot&) = delete;
    PrivateTestRoot& operator=(const PrivateTestRoot&) = delete;

  private:
    std::filesystem::path folder_;
};
