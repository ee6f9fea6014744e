#include "record_store.h"

#include <limits>

#include "key_codec.h"
#include "spec_rules.h"

namespace zwbtr {

Status RecordStore::check_row(int key, const StoredRecord& r) {
    const FileSpec& file = spec();
    if (r.pos <= 0 || r.pos > std::numeric_limits<std::uint32_t>::max()) return Status::IoError;
    if (!record_length_fits(file, r.data.size())) return Status::IoError;
    if (key >= 0) {
        // The stored key must be the record's own: otherwise the index is damaged.
        encode_key(file.keys[key], key_in_record(file.keys[key], r.data), key_scratch_);
        if (key_scratch_ != r.key) return Status::IoError;
    }
    return Status::Success;
}

} // namespace zwbtr
