// A table of objects addressed by 32-bit handles.
//
// A handle is kind << 27 | generation << 16 | slot: positive, below
// 0x80000000, never 0 or 0xFFFF (the generation starts at 1). A freed slot
// bumps its generation, so a stale handle is detected and never reaches a
// freed object. The kind bits keep handles of different tables apart, so a
// brush handle passed where a memory block is expected is refused too.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace zw {

// Kinds of handle tables; one per object family.
enum class HandleKind : std::uint32_t {
    GlobalMemory = 1,
    Gdi = 2,
    Module = 3,
    Resource = 4,
    Kernel = 5,  // files, processes, mutexes, find handles
    Registry = 6,
    Menu = 7,
    Icon = 8,
    Dc = 9,
    Hook = 10,
    DeferPos = 11,
    Procedure = 12,
    Misc = 13,
};

inline constexpr std::uint32_t kHandleSlotBits = 16;
inline constexpr std::uint32_t kHandleGenerationBits = 11;
inline constexpr std::uint32_t kHandleSlotMask = (1u << kHandleSlotBits) - 1;
inline constexpr std::uint32_t kHandleGenerationMask = (1u << kHandleGenerationBits) - 1;

constexpr HandleKind handle_kind_of(std::uint32_t handle) {
    return static_cast<HandleKind>(handle >> (kHandleSlotBits + kHandleGenerationBits));
}

template <class T>
class HandleTable {
public:
    explicit HandleTable(HandleKind kind) : kind_(static_cast<std::uint32_t>(kind)) {}

    // Takes ownership of the object; returns its handle, or 0 when full.
    std::uint32_t insert(std::unique_ptr<T> object) {
        std::lock_guard lock(mutex_);
        std::uint32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            if (slots_.size() > kHandleSlotMask) return 0;
            slot = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back(Slot{});
        }
        Slot& s = slots_[slot];
        s.object = std::move(object);
        ++live_;
        return make_handle(slot, s.generation);
    }

    // The object a handle names, or nullptr when the handle is stale, of
    // another kind, or was never handed out.
    T* find(std::uint32_t handle) const {
        std::lock_guard lock(mutex_);
        const Slot* s = slot_of(handle);
        return s ? s->object.get() : nullptr;
    }

    bool contains(std::uint32_t handle) const { return find(handle) != nullptr; }

    // Removes the object and hands it back (nullptr for a stale handle).
    std::unique_ptr<T> erase(std::uint32_t handle) {
        std::lock_guard lock(mutex_);
        Slot* s = const_cast<Slot*>(slot_of(handle));
        if (!s) return nullptr;
        std::unique_ptr<T> object = std::move(s->object);
        s->generation = s->generation == kHandleGenerationMask ? 1 : s->generation + 1;
        free_.push_back(handle & kHandleSlotMask);
        --live_;
        return object;
    }

    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return live_;
    }

    // Calls f(handle, object&) for every live object, in slot order.
    template <class F>
    void for_each(F&& f) const {
        std::vector<std::pair<std::uint32_t, T*>> live;
        {
            std::lock_guard lock(mutex_);
            for (std::uint32_t i = 0; i < slots_.size(); ++i)
                if (slots_[i].object) live.emplace_back(make_handle(i, slots_[i].generation), slots_[i].object.get());
        }
        for (auto& [h, p] : live) f(h, *p);
    }

private:
    struct Slot {
        std::unique_ptr<T> object;
        std::uint32_t generation = 1;
    };

    std::uint32_t make_handle(std::uint32_t slot, std::uint32_t generation) const {
        return kind_ << (kHandleSlotBits + kHandleGenerationBits) | generation << kHandleSlotBits | slot;
    }

    const Slot* slot_of(std::uint32_t handle) const {
        if (handle >> (kHandleSlotBits + kHandleGenerationBits) != kind_) return nullptr;
        std::uint32_t slot = handle & kHandleSlotMask;
        if (slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[slot];
        if (!s.object || s.generation != ((handle >> kHandleSlotBits) & kHandleGenerationMask)) return nullptr;
        return &s;
    }

    std::uint32_t kind_;
    mutable std::mutex mutex_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
};

}  // namespace zw
