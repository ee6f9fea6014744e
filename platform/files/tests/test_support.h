// A fresh drive C: for every test, in its own folder under the test's user
// root, with the current folder at C:\.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace files_test {

class DriveFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The Linux folder behind C:.
    std::filesystem::path c_folder() const { return base_ / "c"; }
    // A new Linux folder for another drive or medium.
    std::filesystem::path make_folder(const std::string& name) const;
    // Writes a file through the Windows calls; true on success.
    static bool write_file(const std::string& windows_path, const std::string& bytes);
    static std::string read_file(const std::string& windows_path);

    std::filesystem::path base_;
};

// Runs body in a child process and waits for it; its exit status (0 when
// the body returned true).
int run_in_child(const std::function<bool()>& body);

// A child that runs until told to stop: setup runs, then the child reports
// "ready" (or failure) and waits; stop() ends it.
class HeldChild {
  public:
    explicit HeldChild(const std::function<bool()>& setup);
    ~HeldChild();
    bool ready() const { return ready_; }
    void stop();

  private:
    int pid_ = -1;
    int to_child_ = -1;
    bool ready_ = false;
};

} // namespace files_test
