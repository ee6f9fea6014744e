// The SQLite connections of files this process closed lately, kept for the
// next open of the same file: the workstation opens and closes the patient
// file around every action, and a kept connection spares the open, the
// schema's parse, the checks of the file's description and the statements'
// preparation. A kept connection holds no lock and no transaction (none
// stays open between two calls), only its descriptor.
//
// One is taken back only while the file is, as far as anything can tell,
// the one it was closed on: the same file (device and inode; the kept
// descriptor stops the inode from being reused), the same size and
// modification time, and the same first 100 bytes (SQLite's header with its
// change counter and schema cookie). Any write to the file since, by any
// process, changes them: the connection is dropped and the file opened
// afresh.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sqlite_util.h"
#include "zwbtr/file_spec.h"

namespace zwbtr {

// What the file looked like when its connection was laid aside.
struct FileLook {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    std::array<std::uint8_t, 100> header{};
    bool operator==(const FileLook& o) const;
};

// The look of the file at path now, with its header read through SQLite's
// own handle of the file (none when it cannot be read).
std::optional<FileLook> look_at(const std::filesystem::path& path, sqlite3_file* file);
// Device and inode only, before any connection.
std::optional<FileLook> identity_of(const std::filesystem::path& path);

struct IdleFile {
    std::filesystem::path path;
    FileLook look;
    Connection db;
    FileSpec spec;
    std::vector<Statement> statements;
    std::set<std::string> index_names;
    sqlite3_file* file = nullptr;
    bool synchronous = true;
};

class IdleFiles {
  public:
    // A few files: the patient files a workstation opens in turn.
    static constexpr std::size_t kMaxKept = 8;

    static IdleFiles& instance();
    // The kept connection of the file at path, when it still matches;
    // drops any other kept for that path.
    std::unique_ptr<IdleFile> take(const std::filesystem::path& path);
    void keep(std::unique_ptr<IdleFile> idle);
    // Closes every kept connection, or those of path.
    void drop_all();
    void drop(const std::filesystem::path& path);

  private:
    std::vector<std::unique_ptr<IdleFile>> kept_; // oldest first
};

} // namespace zwbtr
