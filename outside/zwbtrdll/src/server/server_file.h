// A record-manager file kept as a table of the database server: pos (the
// physical position, never reused), data (the record, byte for byte), and
// per key k the stored key kK and the order among duplicates sK, as in the
// embedded files. The table's name comes from the file's number in the
// schema's table of files ("files": id, name, spec), never from its path.
// Every write notifies the schema's channel with the file's number, which
// is how the other workstations' walks learn that the file changed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "record_sql.h"
#include "record_store.h"
#include "server_link.h"

namespace zwbtr {

class ServerFile final : public RecordStore {
  public:
    // The file of that name (its name in the data folder, any case).
    static Result<std::unique_ptr<ServerFile>> open(std::shared_ptr<ServerLink> link,
                                                    const std::string& name);
    // Makes the file anew; FileExists when it exists and replace is false,
    // FileLocked when another workstation holds it open.
    static Status create(ServerLink& link, const std::string& name, const FileSpec& spec,
                         bool replace);
    // The number of the file of that name, or FileNotFound.
    static Result<std::int64_t> find(ServerLink& link, const std::string& name);

    std::int64_t id() const { return id_; }
    const std::shared_ptr<ServerLink>& link() const { return link_; }

    const FileSpec& spec() const override { return spec_; }
    Status seek(int key, KeySeek how, std::span<const std::uint8_t> stored_key,
                const KeyCursor* cursor, StoredRecord& out) override;
    Status step(PhysicalSeek how, std::int64_t from, StoredRecord& out) override;
    Status read_at(std::int64_t pos, int key, StoredRecord& out) override;
    Status insert(std::span<const std::uint8_t> record, std::int64_t& pos) override;
    Status update(std::int64_t pos, std::span<const std::uint8_t> record) override;
    Status remove(std::int64_t pos) override;
    Result<std::uint32_t> count() override;
    Result<std::size_t> walk(int key, bool forward, const KeyCursor& from, std::size_t limit,
                             std::vector<StoredRecord>& rows, bool& end) override;
    std::optional<std::uint32_t> change_counter() override;

  private:
    ServerFile(std::shared_ptr<ServerLink> link, std::int64_t id, FileSpec spec);
    // Runs a statement of this file; answers ServerUnavailable once the
    // connection it was opened over is gone.
    Result<PgResult> run(const std::string& sql, std::span<const Param> params);
    Status first_row(const std::string& sql, std::span<const Param> params, int key, Status none,
                     StoredRecord& out);
    Status seek_one(int key, bool forward, const KeyCursor& from, StoredRecord& out);
    std::vector<Param> walk_params(int key, const KeyCursor& from, std::size_t limit) const;
    std::string notifying(const std::string& write, int parameters) const;
    std::vector<Param> with_notice(std::vector<Param> params) const;
    std::vector<Param> record_params(std::span<const std::uint8_t> record,
                                     std::vector<std::vector<std::uint8_t>>& keys) const;

    std::shared_ptr<ServerLink> link_;
    std::uint64_t generation_;
    std::int64_t id_;
    FileSpec spec_;
    std::string table_;
    std::string id_text_;
    RecordSql sql_{'$', table_, spec_};
};

// What this workstation holds on a server file: the same shares as an
// embedded file, kept as advisory locks of its connection, which the server
// drops when the connection goes (the workstation ended or was cut off).
// Builds the tables of connections and shares before the engine, so that
// they outlive the opens the engine closes when it is destroyed.
void prepare_server_registries();

class ServerAccess final : public FileAccess {
  public:
    static std::shared_ptr<ServerAccess> attach(const std::shared_ptr<ServerLink>& link,
                                                std::int64_t id);
    // True when some workstation (this one included) holds the file open.
    static Result<bool> in_use(ServerLink& link, std::int64_t id);

    Status begin_access(bool exclusive) override;
    void end_access(bool exclusive) override;
    Status lock_record(std::int64_t pos) override;
    void unlock_record(std::int64_t pos) override;
    bool sync() override { return true; } // a commit is on the server's disk

    ~ServerAccess() override;

  private:
    ServerAccess(std::shared_ptr<ServerLink> link, std::int64_t id)
        : link_(std::move(link)), generation_(link_->generation()), id_(id) {}
    Result<bool> try_lock(const char* function, std::int32_t space, std::int32_t item);

    std::shared_ptr<ServerLink> link_;
    std::uint64_t generation_;
    std::int64_t id_;
    int shared_opens_ = 0;
    bool exclusive_ = false;
    std::map<std::int64_t, int> records_;
};

} // namespace zwbtr
