// This workstation's connection to a database server: one per server,
// database and user, shared by every file of the folders that name it. Every
// statement is prepared once with parameters and runs with a bounded wait;
// a server that does not answer in time, or a connection that dropped,
// answers ServerUnavailable and the connection is dropped: the locks it held
// are gone with it, so the opens made over it answer ServerUnavailable until
// they are opened again.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "server_settings.h"
#include "status.h"

namespace zwbtr {

struct ResultCloser {
    void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, ResultCloser>;

// One parameter of a statement, sent in binary.
class Param {
  public:
    static Param bytes(std::span<const std::uint8_t> b) { return Param(b.data(), b.size()); }
    static Param text(const std::string& s) { return Param(s.data(), s.size()); }
    static Param int8(std::int64_t v);
    static Param int4(std::int32_t v);
    const char* data() const { return owned_ ? own_ : data_; }
    int length() const { return length_; }

  private:
    Param(const void* d, std::size_t n)
        : data_(static_cast<const char*>(d)), length_(static_cast<int>(n)) {}
    const char* data_ = nullptr;
    int length_ = 0;
    bool owned_ = false;
    char own_[8] = {}; // an integer, in network order
};

class ServerLink {
  public:
    // The connection of these settings, made (within the settings' time
    // bound) when there is none or the last one dropped.
    static Result<std::shared_ptr<ServerLink>> connect(const ServerSettings& settings);
    // Closes every connection of this workstation (its locks go with them).
    static void disconnect_all();
    static void prepare_registry();

    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    bool alive() const { return conn_ != nullptr; }
    // Counts the connections made: an open made over an earlier one has
    // lost its locks.
    std::uint64_t generation() const { return generation_; }
    const ServerSettings& settings() const { return settings_; }

    // Runs a statement (prepared on first use), parameters and results in
    // binary. Statuses: DuplicateKey, FileLocked (a lock or statement time
    // out inside the server), DiskFull, ServerUnavailable, IoError.
    Result<PgResult> run(const std::string& sql, std::span<const Param> params = {});
    // The same for a statement run once (table definitions): not kept.
    Result<PgResult> run_once(const std::string& sql, std::span<const Param> params = {});

    // The schema-qualified, quoted name of the table of a file.
    std::string table(std::int64_t file_id) const;
    const std::string& schema() const { return quoted_schema_; }

    // The number of changes committed to a file, as the notices of the
    // connections that made them arrived (read without waiting); none when
    // the connection dropped.
    std::optional<std::uint32_t> changes(std::int64_t file_id);
    // The channel the writes of this schema notify, for pg_notify.
    const std::string& channel() const { return channel_; }

  private:
    explicit ServerLink(ServerSettings settings) : settings_(std::move(settings)) {}
    Status open_connection();
    void drop();
    // Waits for the server's answer to what was sent, within the bound.
    Result<PgResult> collect();
    void take_notices();
    Status prepare(const std::string& sql, std::string& name);
    Status setup();
    Result<PgResult> send_and_collect(bool sent);

    ServerSettings settings_;
    std::string quoted_schema_;
    std::string channel_;
    PGconn* conn_ = nullptr;
    std::uint64_t generation_ = 0;
    std::map<std::string, std::string> prepared_;
    std::map<std::int64_t, std::uint32_t> changes_;
};

// An identifier for SQL text, double-quoted.
std::string quote_identifier(const std::string& name);

// Reading binary results.
std::int64_t result_int8(const PGresult* r, int row, int column);
std::span<const std::uint8_t> result_bytes(const PGresult* r, int row, int column);

} // namespace zwbtr
