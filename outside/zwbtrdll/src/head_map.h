// A read-only map of a data file's first page, so that a walk can read the
// header's change counter at every step without a system call.
//
// Another program may empty or shorten the file under the map. Reading a
// mapped page that lies wholly past the file's end raises SIGBUS; the
// handler installed here answers a fault inside one of these maps by putting
// a blank page in the map's place and marking the map dead, so the read that
// faulted completes, the reader sees the map is dead and reads the file
// itself. Faults anywhere else go to the handler that was there before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace zwbtr {

class HeadMap {
  public:
    // The map of the file open on fd; nullptr when the file is shorter than
    // its header or cannot be mapped (the caller then reads the file).
    static std::unique_ptr<HeadMap> map(int fd);

    ~HeadMap();
    HeadMap(const HeadMap&) = delete;
    HeadMap& operator=(const HeadMap&) = delete;

    // The big-endian 32-bit number at offset (within the header), or nullopt
    // once the file was found shortened under the map.
    std::optional<std::uint32_t> be32(std::size_t offset) const;

  private:
    HeadMap(int slot, const volatile std::uint8_t* base) : slot_(slot), base_(base) {}

    int slot_;
    const volatile std::uint8_t* base_;
};

} // namespace zwbtr
