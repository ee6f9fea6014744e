#include "private_test_root.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

namespace {
// The folder this process made for itself, once it runs there again.
constexpr const char* kOwnRoot = "ZW_TEST_RUN_ROOT";

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
} // namespace

PrivateTestRoot::PrivateTestRoot(char** argv) {
    const std::string own = "run-" + std::to_string(getpid());
    const std::string root = env("ZENLA_ROOT");
    if (!root.empty() && root == env(kOwnRoot) && fs::path(root).filename() == own) {
        folder_ = root;
        return;
    }
    // A program of another run (the one that started this) may have left
    // its own root in the environment: this run's folder goes inside it.
    const fs::path base = root.empty() ? fs::temp_directory_path() / "zenla-tests" : fs::path(root);
    folder_ = base / own;
    std::error_code ec;
    // A folder left by an earlier process of the same number is stale.
    fs::remove_all(folder_, ec);
    fs::create_directories(folder_ / "desktop");
    setenv("ZENLA_ROOT", folder_.c_str(), 1);
    setenv("ZENLA_DESKTOP", (folder_ / "desktop").c_str(), 1);
    setenv(kOwnRoot, folder_.c_str(), 1);
    if (env("ZENLA_DISPLAY").empty()) setenv("ZENLA_DISPLAY", "headless", 1);
    execv("/proc/self/exe", argv);
    std::cerr << "cannot run again in " << folder_ << "\n";
    std::exit(1);
}

PrivateTestRoot::~PrivateTestRoot() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
}
