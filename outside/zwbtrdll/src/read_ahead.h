// The live cursor of a position block: the records that come next along the
// walk the block is on (a key in one direction, or the physical order), read
// by one run of the walk's query. Consecutive steps take them in turn without
// a query each; they stand only while the file's change counter is the one
// seen before they were read and the block did nothing else in between.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "record_file.h"

namespace zwbtr {

class ReadAhead {
  public:
    // The first run reads one record, as a lone step would; each run that
    // continues the walk reads twice as many, up to kMaxRun: enough to make
    // the query's cost vanish, short enough that the read lock of the run
    // never holds another workstation's write back for long.
    static constexpr std::size_t kMaxRun = 128;

    // key < 0: the physical order.
    bool continues(int key, bool forward, std::uint32_t counter) const {
        return live_ && key_ == key && forward_ == forward && counter_ == counter;
    }
    bool has_record() const { return next_ < count_; }
    bool at_end() const { return next_ == count_ && end_; }
    StoredRecord& next_record() { return rows_[next_]; }
    void advance() { ++next_; }

    void forget() {
        live_ = false;
        run_ = 0;
    }

    // The run that continues the walk (or starts it again): its length, and
    // the place to keep the records.
    std::size_t begin_run(int key, bool forward, bool continuing) {
        if (!continuing || !live_) run_ = 0;
        key_ = key;
        forward_ = forward;
        run_ = run_ == 0 ? 1 : std::min(run_ * 2, kMaxRun);
        live_ = false;
        next_ = count_ = 0;
        end_ = false;
        return run_;
    }
    std::vector<StoredRecord>& rows() { return rows_; }
    // What the run read, and the change counter seen before it (none: the
    // records must not be kept).
    void end_run(std::size_t count, bool end, std::optional<std::uint32_t> counter) {
        count_ = count;
        end_ = end;
        live_ = counter.has_value();
        counter_ = counter.value_or(0);
    }

  private:
    bool live_ = false;
    int key_ = -1;
    bool forward_ = true;
    std::uint32_t counter_ = 0;
    std::size_t run_ = 0;
    std::vector<StoredRecord> rows_;
    std::size_t next_ = 0;
    std::size_t count_ = 0;
    bool end_ = false;
};

} // namespace zwbtr
