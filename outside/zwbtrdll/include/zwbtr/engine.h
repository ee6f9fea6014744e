// The record manager of this workstation (one per process): the engine
// behind ordinal 1 of "zwbtrdll.dll", over SQLite.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace zwbtr {

class Engine {
  public:
    // Maps the path text of an open or create (Windows-1252, as the key
    // buffer holds it) to the Linux path of the file; when it cannot, empty,
    // with the status to answer (11 for a name Windows refuses, 12 for a
    // drive or folder that is not there).
    using PathMapper = std::function<std::optional<std::filesystem::path>(
        std::string_view path_text, std::int16_t& status)>;

    static Engine& instance();

    // The call of ordinal 1; see zwbtrdll.h. Starts the engine when needed.
    std::int16_t call(std::uint16_t operation, void* position_block, void* data_buffer,
                      std::uint16_t* data_length, void* key_buffer, std::uint8_t key_length,
                      std::int8_t key_number);

    // Ordinal 5: idempotent; the options are accepted and ignored.
    bool start(std::string_view options);
    // Ordinal 6: closes every file and drops every lock of this workstation.
    void stop();

    // How long a waiting single-record lock waits before it answers 84;
    // ZWBTRDLL_LOCK_WAIT_MS at start, else 2 s.
    void set_lock_wait(std::chrono::milliseconds wait);
    std::chrono::milliseconds lock_wait() const;

    // Consecutive steps of a walk (next, previous, step next, step previous)
    // answered from records read ahead while the file stays unchanged (on by
    // default); off, each step runs its own keyed query. Either way the
    // answers are the same.
    void set_read_ahead(bool on);

    // Without a mapper the path text is taken as a Linux path.
    void set_path_mapper(PathMapper mapper);

    // Number of files open in this workstation (for tests and tools).
    std::size_t open_file_count() const;

    ~Engine();

  private:
    Engine();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace zwbtr
