// The small records the desktop keeps in files: a process's identity and a
// top-level window's description. Written field by field, read back with
// every length checked (another process wrote them, maybe half-way).
//
//   process  u32 magic "ZWPR", u16 version, u16 name length, u32 pid,
//            u64 start time, name bytes
//   window   u32 magic "ZWWR", u16 version, u16 class length, u32 handle,
//            u32 pid, u64 start time, u32 thread, u32 owner, u32 flags,
//            u32 text length, u64 order, class bytes, text bytes
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zw::desktop {

struct ProcessRecord {
    std::uint32_t pid = 0;
    std::uint64_t start_time = 0;
    std::string program; // the program's file name without its extension
};

struct WindowRecord {
    std::uint32_t handle = 0;
    std::uint32_t pid = 0;
    std::uint64_t start_time = 0;
    std::uint32_t thread = 0;
    std::uint32_t owner = 0;
    bool visible = false;
    std::uint64_t order = 0; // creation order: newer windows lie above older ones
    std::string class_name;
    std::string text;
};

// Texts longer than this are cut when recorded (a class name has at most 256).
inline constexpr std::size_t kMaxRecordedText = 4096;

std::vector<std::uint8_t> encode_process(const ProcessRecord& r);
std::optional<ProcessRecord> decode_process(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> encode_window(const WindowRecord& r);
std::optional<WindowRecord> decode_window(std::span<const std::uint8_t> bytes);

} // namespace zw::desktop
