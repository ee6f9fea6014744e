// Per-window state of a control class, kept beside the window rather than
// in its extra bytes, so that a superclass may use the extra bytes it adds
// from the class's count on without touching ours.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "win/types.h"

namespace zw::controls {

template <class State>
class StateTable {
  public:
    // The window's state, or nullptr.
    State* find(HWND hwnd) {
        std::lock_guard lock(mutex_);
        auto it = states_.find(hwnd.value);
        return it == states_.end() ? nullptr : it->second.get();
    }
    // The window's state, created on first use.
    State& ensure(HWND hwnd) {
        std::lock_guard lock(mutex_);
        auto& slot = states_[hwnd.value];
        if (!slot) slot = std::make_unique<State>(hwnd);
        return *slot;
    }
    // Forgets the window (WM_NCDESTROY); the state is destroyed after the
    // table's lock is released.
    void erase(HWND hwnd) {
        std::unique_ptr<State> gone;
        {
            std::lock_guard lock(mutex_);
            auto it = states_.find(hwnd.value);
            if (it == states_.end()) return;
            gone = std::move(it->second);
            states_.erase(it);
        }
    }

  private:
    std::mutex mutex_;
    std::unordered_map<std::uint32_t, std::unique_ptr<State>> states_;
};

} // namespace zw::controls
