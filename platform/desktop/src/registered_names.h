// Names registered for the whole desktop (RegisterWindowMessage,
// RegisterClipboardFormat): one number per name, the same in every
// process, 0xC000 to 0xFFFF, names compared without regard to case. The
// table only grows; it lives in the file "names" of the desktop folder:
//
//   record  u16 number, u8 length, name bytes
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zw::desktop {

inline constexpr std::uint32_t kFirstName = 0xC000;
inline constexpr std::uint32_t kLastName = 0xFFFF;

struct NameEntry {
    std::uint32_t id;
    std::string name;
};

// Parses the table; stops at the first record that does not fit (a process
// that ended while appending), whose offset is *good_size.
std::vector<NameEntry> parse_names(std::span<const std::uint8_t> bytes, std::size_t* good_size);
std::vector<std::uint8_t> encode_name(std::uint32_t id, const std::string& name);

class RegisteredNames {
  public:
    explicit RegisteredNames(std::filesystem::path file);
    // 0 for an empty name, one longer than 255 characters, or a full table
    // (with the last error set).
    std::uint32_t register_name(const char* name);
    std::optional<std::string> name_of(std::uint32_t id);

  private:
    void take(const std::vector<NameEntry>& entries);
    std::filesystem::path file_;
    std::mutex mutex_;
    std::map<std::string, std::uint32_t> by_name_; // folded name
    std::map<std::uint32_t, std::string> by_id_;
};

} // namespace zw::desktop
