// Faults that tests ask for through a control file named by the environment
// variable ZWBTRDLL_HOOKS (a Linux path). One directive per line, '#' starts
// a comment, file names match the data file's name without regard to case:
//
//   open-busy <file> <n>           the next n opens of the file answer 85
//   step-error <file> [status]     step first on the file answers 2 (or status)
//   record-locked <file> <key> <value>
//                                  records whose key <key> equals <value> are
//                                  locked by a phantom workstation
//
// A value is #<decimal> (a little-endian integer of the key's length),
// x:<hex> (bytes, zero-padded) or text (blank-padded to the key's length).
// The file is read again whenever it changes; counts start over then.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "status.h"
#include "zwbtr/file_spec.h"

namespace zwbtr {

class TestHooks {
  public:
    static TestHooks& instance();

    // Consumes one of the busy answers of the file, if any is left.
    bool take_open_busy(std::string_view file_name);
    std::optional<Status> step_first_fault(std::string_view file_name);
    bool phantom_locked(std::string_view file_name, const FileSpec& spec,
                        std::span<const std::uint8_t> record);
    // True when a control file is in force (cheap when none is named).
    bool active();

  private:
    struct OpenBusy {
        std::string file;
        long remaining;
    };
    struct StepError {
        std::string file;
        Status status;
    };
    struct PhantomLock {
        std::string file;
        int key;
        std::string value;
    };

    void refresh();
    void parse(const std::string& text);

    std::string path_;
    std::int64_t stamp_[4] = {-1, -1, -1, -1};
    std::vector<OpenBusy> open_busy_;
    std::vector<StepError> step_errors_;
    std::vector<PhantomLock> phantom_locks_;
};

// The key bytes a control-file value stands for, or empty when it cannot be
// read for a key of that kind and length.
std::optional<std::vector<std::uint8_t>> hook_key_value(std::string_view value, const KeySpec& key);

} // namespace zwbtr
