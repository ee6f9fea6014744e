// Where a document's bytes go: a file being written, or memory.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zw::printing {

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // False once anything could not be written; later writes are ignored.
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;
};

class MemorySink : public ByteSink {
  public:
    bool write(std::span<const std::uint8_t> bytes) override {
        data.insert(data.end(), bytes.begin(), bytes.end());
        return true;
    }
    std::vector<std::uint8_t> data;
};

} // namespace zw::printing
