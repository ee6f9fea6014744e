// The statements on a file's records, the same for both back-ends: an
// embedded file's table "records" (parameters ?N) and a server file's table
// (parameters $N). Columns: pos, data, and per key k the stored key kK and
// the order among duplicates sK. Reads answer pos, data, kK, sK (NULL and 0
// without a key).
//
// Parameters: a seek's value is 1; a walk (strictly after or before a place)
// takes the place's stored key 1, then for a key with duplicates its
// sequence 2 and position 3, then the number of rows (walk_limit_parameter);
// along positions, the position 1 and the number of rows 2. An insert takes
// the record 1 and the stored keys 2.., an update the same and then the
// position; a delete and a read at a position take the position 1.
#pragma once

#include <string>

#include "record_store.h"
#include "zwbtr/file_spec.h"

namespace zwbtr {

// The columns of key k: its stored key "kK" and its order among duplicates "sK".
std::string key_column(int key);
std::string seq_column(int key);

class RecordSql {
  public:
    RecordSql(char placeholder, std::string table, const FileSpec& spec)
        : mark_(placeholder), table_(std::move(table)), spec_(spec) {}

    // Equal..LessOrEqual, First, Last: one row.
    std::string seek(int key, KeySeek how) const;
    // Strictly after or before a place along key (positions when key < 0).
    std::string walk(int key, bool forward) const;
    int walk_limit_parameter(int key) const;
    // The first or last record by position.
    std::string end(bool first) const;
    std::string read_at(int key) const;
    std::string insert() const;
    // A record keeps its place among duplicates while its key value stays;
    // no row changes when a non-modifiable key would.
    std::string update() const;
    std::string remove() const;
    std::string count() const;

  private:
    std::string param(int n) const { return mark_ + std::to_string(n); }
    std::string columns(int key) const;
    std::string order(int key, bool ascending) const;
    std::string next_seq(int key, int param) const;

    char mark_;
    std::string table_;
    const FileSpec& spec_;
};

} // namespace zwbtr
