/*
 * Decides whether a file description and a record's length are acceptable; check_spec answers the
 * first rule broken, in the order key count, page size, record length, then key by key.
 */
#include "spec_rules.h"

namespace zwbtr {

Status check_spec(const FileSpec& spec) {
    if (spec.keys.empty() || spec.keys.size() > FileSpec::kMaxKeys) {
        return Status::NumberOfKeysError;
    }
    if (spec.page_size == 0 || spec.page_size % kPageSizeUnit != 0 ||
        spec.page_size > kMaxPageSize) {
        return Status::PageSizeError;
    }
    if (spec.record_length == 0) return Status::InvalidRecordLength;
    for (const KeySpec& key : spec.keys) {
        if (key.flags & ~key_flag::kKnown) return Status::InvalidKeyFlags;
        if (key.length == 0 || key.length > kMaxKeyLength) return Status::InvalidKeyLength;
        // Positions count from 1. In a variable-length file record_length is the fixed part, so a
        // key cannot reach beyond it.
        if (key.position == 0 || key.end() > spec.record_length) {
            return Status::InvalidKeyPosition;
        }
    }
    return Status::Success;
}

bool record_length_fits(const FileSpec& spec, std::size_t length) {
    return spec.variable_length() ? length >= spec.record_length : length == spec.record_length;
}

} // namespace zwbtr
