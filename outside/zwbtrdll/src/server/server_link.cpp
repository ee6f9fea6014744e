/*
 * Keeps one PostgreSQL connection per server identity and runs statements over it within a time
 * limit. run prepares each text once per connection and reuses it, while run_once sends it
 * directly; both end in collect, which waits with poll, gathers notifications and turns an error's
 * SQLSTATE into a Status. A connection that fails or answers too late is dropped, and a later
 * connect opens another under a higher generation, by which files and locks see that theirs is
 * gone.
 */
#include "server_link.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace zwbtr {

namespace {

using Clock = std::chrono::steady_clock;

std::map<std::string, std::shared_ptr<ServerLink>>& links() {
    static std::map<std::string, std::shared_ptr<ServerLink>> all;
    return all;
}

// Whole families are matched by prefix: 08 for connection exceptions, 57P for a server that is
// shutting down or not yet up. An error with no state, or one not listed, is IoError.
Status status_of_error(const PGresult* r) {
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    std::string code = state ? state : "";
    if (code == "23505") return Status::DuplicateKey;
    // A lock or statement time out: something else holds the table.
    if (code == "55P03" || code == "57014" || code == "40P01") return Status::FileLocked;
    if (code == "53100") return Status::DiskFull;
    if (code.rfind("08", 0) == 0 || code.rfind("57P", 0) == 0) return Status::ServerUnavailable;
    return Status::IoError;
}

} // namespace

// PostgreSQL's binary format puts the highest byte first: 258 becomes six zero bytes, then 1 and
// 2. The bytes live in the Param itself.
Param Param::int8(std::int64_t v) {
    Param p(nullptr, 8);
    p.owned_ = true;
    for (int i = 0; i < 8; ++i) p.own_[i] = char(std::uint64_t(v) >> (56 - 8 * i));
    return p;
}

// A binary parameter must have the width of the server's type, so an int4 argument cannot be sent
// as int8.
Param Param::int4(std::int32_t v) {
    Param p(nullptr, 4);
    p.owned_ = true;
    for (int i = 0; i < 4; ++i) p.own_[i] = char(std::uint32_t(v) >> (24 - 8 * i));
    return p;
}

// Quoting keeps upper and lower case apart, and an inner quote is doubled: a"b becomes "a""b".
std::string quote_identifier(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::int64_t result_int8(const PGresult* r, int row, int column) {
    // A NULL has length 0 and so reads as 0, like any value that is not eight bytes wide.
    if (PQgetlength(r, row, column) != 8) return 0;
    auto p = reinterpret_cast<const std::uint8_t*>(PQgetvalue(r, row, column));
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
    return std::int64_t(v);
}

// The span points into r and ends with it. NULL and an empty value both give an empty span.
std::span<const std::uint8_t> result_bytes(const PGresult* r, int row, int column) {
    if (PQgetisnull(r, row, column)) return {};
    auto p = reinterpret_cast<const std::uint8_t*>(PQgetvalue(r, row, column));
    return {p, std::size_t(PQgetlength(r, row, column))};
}

// The link stays registered even when connecting fails, so a later call revives the same object
// and its holders see the new generation. Settings are replaced only on a reconnect; a live link
// keeps its own.
Result<std::shared_ptr<ServerLink>> ServerLink::connect(const ServerSettings& settings) {
    auto& all = links();
    auto it = all.find(settings.identity());
    if (it == all.end()) {
        std::shared_ptr<ServerLink> link(new ServerLink(settings));
        it = all.emplace(settings.identity(), std::move(link)).first;
    }
    ServerLink& link = *it->second;
    if (!link.alive()) {
        link.settings_ = settings;
        Status status = link.open_connection();
        if (!ok(status)) return status;
    }
    return it->second;
}

void ServerLink::prepare_registry() {
    links();
}

void ServerLink::disconnect_all() {
    // Files may still share a link, so clearing the map alone would not close its connection.
    for (auto& [identity, link] : links()) link->drop();
    links().clear();
}

ServerLink::~ServerLink() {
    drop();
}

void ServerLink::drop() {
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    // Prepared statements end with their session, so their names must be forgotten too.
    prepared_.clear();
}

// The time out is rounded up to whole seconds: 2500 ms gives 3, and 500 ms gives the minimum of 2.
Status ServerLink::open_connection() {
    drop();
    // libpq counts its connect time out in whole seconds, two at least.
    std::string timeout = std::to_string(std::max(2, (settings_.timeout_ms + 999) / 1000));
    std::vector<const char*> keys, values;
    // Only the pointer is kept, so each string passed must live until PQconnectdbParams returns.
    // An empty setting is left to libpq's default.
    auto add = [&](const char* key, const std::string& value) {
        if (value.empty()) return;
        keys.push_back(key);
        values.push_back(value.c_str());
    };
    add("host", settings_.host);
    add("port", settings_.port);
    add("dbname", settings_.database);
    add("user", settings_.user);
    add("passfile", settings_.passfile);
    add("sslmode", settings_.sslmode);
    add("connect_timeout", timeout);
    static const std::string application = "zwbtrdll";
    add("application_name", application);
    keys.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK || PQsetnonblocking(conn_, 1) != 0) {
        drop();
        return Status::ServerUnavailable;
    }
    ++generation_;
    quoted_schema_ = quote_identifier(settings_.schema);
    // The name is kept unquoted because pg_notify takes it as plain text. LISTEN quotes it, as its
    // case would otherwise be folded and the two would not meet.
    channel_ = "zwbtr_" + settings_.schema;
    Status status = setup();
    if (!ok(status)) drop();
    return ok(status) ? Status::Success : Status::ServerUnavailable;
}

// The session's time bounds, the schema and its table of files, and the
// channel of the changes.
Status ServerLink::setup() {
    // The bounds are staggered: with 4000 ms, a lock wait ends after 2000 and a statement after
    // 3000. The server can thus report the error before collect gives up at 4000 and drops the
    // connection.
    const int bound = settings_.timeout_ms;
    const std::string statements[] = {
        "SET statement_timeout = " + std::to_string(bound * 3 / 4),
        "SET lock_timeout = " + std::to_string(bound / 2),
        "SET client_min_messages = warning",
        "CREATE SCHEMA IF NOT EXISTS " + quoted_schema_,
        "CREATE TABLE IF NOT EXISTS " + quoted_schema_ +
            ".files(id bigserial PRIMARY KEY, name text NOT NULL UNIQUE, spec bytea NOT NULL)",
        "LISTEN " + quote_identifier(channel_),
    };
    for (const std::string& sql : statements) {
        auto r = run_once(sql);
        // Two workstations setting up at once: the other one made it.
        if (!r.ok() && r.status() == Status::DuplicateKey) r = run_once(sql);
        if (!r.ok()) return r.status();
    }
    return Status::Success;
}

std::string ServerLink::table(std::int64_t file_id) const {
    return quoted_schema_ + "." + quote_identifier("file" + std::to_string(file_id));
}

// Names run s1, s2 and so on within a connection. A failed prepare records nothing, so the text is
// prepared again next time.
Status ServerLink::prepare(const std::string& sql, std::string& name) {
    auto it = prepared_.find(sql);
    if (it != prepared_.end()) {
        name = it->second;
        return Status::Success;
    }
    name = "s" + std::to_string(prepared_.size() + 1);
    auto r = send_and_collect(PQsendPrepare(conn_, name.c_str(), sql.c_str(), 0, nullptr) == 1);
    if (!r.ok()) return r.status();
    prepared_.emplace(sql, name);
    return Status::Success;
}

Result<PgResult> ServerLink::run(const std::string& sql, std::span<const Param> params) {
    if (!conn_) return Status::ServerUnavailable;
    std::string name;
    Status prepared = prepare(sql, name);
    if (!ok(prepared)) return prepared;
    std::vector<const char*> values;
    // Format 1 means binary for each parameter; the last argument of the send asks for binary
    // results, which result_int8 relies on.
    std::vector<int> lengths, formats(params.size(), 1);
    for (const Param& p : params) {
        values.push_back(p.data());
        lengths.push_back(p.length());
    }
    return send_and_collect(PQsendQueryPrepared(conn_, name.c_str(), int(params.size()),
                                                values.data(), lengths.data(), formats.data(),
                                                1) == 1);
}

Result<PgResult> ServerLink::run_once(const std::string& sql, std::span<const Param> params) {
    if (!conn_) return Status::ServerUnavailable;
    std::vector<const char*> values;
    std::vector<int> lengths, formats(params.size(), 1);
    for (const Param& p : params) {
        values.push_back(p.data());
        lengths.push_back(p.length());
    }
    return send_and_collect(PQsendQueryParams(conn_, sql.c_str(), int(params.size()), nullptr,
                                              values.data(), lengths.data(), formats.data(),
                                              1) == 1);
}

Result<PgResult> ServerLink::send_and_collect(bool sent) {
    if (!sent) {
        drop();
        return Status::ServerUnavailable;
    }
    auto r = collect();
    // A failed collect may have dropped conn_ already, so this return must come before conn_ is
    // used again.
    if (!r.ok()) return r;
    if (PQstatus(conn_) != CONNECTION_OK) {
        drop();
        return Status::ServerUnavailable;
    }
    return r;
}

// Results are read until PQgetResult answers null, because libpq accepts no new command before
// that. The deadline covers the whole exchange, not each wait.
Result<PgResult> ServerLink::collect() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(settings_.timeout_ms);
    PgResult answer;
    for (;;) {
        int flushed = PQflush(conn_);
        if (flushed < 0) break;
        if (flushed == 0 && !PQisBusy(conn_)) {
            PGresult* r = PQgetResult(conn_);
            if (!r) {
                take_notices();
                if (!answer) break;
                ExecStatusType type = PQresultStatus(answer.get());
                if (type == PGRES_COMMAND_OK || type == PGRES_TUPLES_OK) return std::move(answer);
                Status status = status_of_error(answer.get());
                if (status == Status::ServerUnavailable) drop();
                return status;
            }
            // The first error, else the last result, answers.
            if (!answer || PQresultStatus(answer.get()) != PGRES_FATAL_ERROR)
                answer.reset(r);
            else
                PQclear(r);
            continue;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        // Reading is watched even while sending, since the server may stop taking input until its
        // own output is read.
        pollfd p = {PQsocket(conn_), short(POLLIN | (flushed == 1 ? POLLOUT : 0)), 0};
        int n = ::poll(&p, 1, int(left.count()));
        // A signal only interrupts the wait; the next round works out the time left anew.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || !PQconsumeInput(conn_)) break;
    }
    // No answer in time, or the connection failed: it cannot be trusted
    // with another statement.
    drop();
    return Status::ServerUnavailable;
}

// The payload is the file's number as text, and one with other characters after the number is
// ignored. PostgreSQL also notifies the sender, so this connection's own writes count too.
void ServerLink::take_notices() {
    while (PGnotify* n = PQnotifies(conn_)) {
        char* end = nullptr;
        long long id = std::strtoll(n->extra, &end, 10);
        if (end && *end == 0) ++changes_[id];
        PQfreemem(n);
    }
}

std::optional<std::uint32_t> ServerLink::changes(std::int64_t file_id) {
    if (!conn_) return std::nullopt;
    // Takes in what has already arrived, without sending a statement or waiting. A file not heard
    // of yet starts at 0.
    if (!PQconsumeInput(conn_)) {
        drop();
        return std::nullopt;
    }
    take_notices();
    return changes_[file_id];
}

} // namespace zwbtr
