// The simulated sensor: plugged or not, armed or not, at most one held
// image, a status text, and the failures a test asked for. Answers every
// command; the window around it does the clipboard and the log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "zwsensorsim/radiograph.h"
#include "zwsensorsim/sim_command.h"
#include "zwsensorsim/sim_settings.h"

namespace zwsensorsim {

// The answers of the words between plug-in and simulator.
inline constexpr std::int32_t kAnswerImageWaiting = -1;
inline constexpr std::int32_t kAnswerStatusWaiting = -2;
inline constexpr std::int32_t kAnswerSensorError = -2; // to InitRVGAcquiry
inline constexpr std::int32_t kLevelKnown = 0x100;     // GetImageLevel: 0x100 | byte

inline constexpr char kUnpluggedStatus[] = "Capteur d\xE9"
                                           "branch\xE9."; // Windows-1252

struct Outcome {
    std::int32_t answer = 0;
    std::optional<PackedDib> hand_over; // to put on the clipboard before answering
    bool quit = false;
};

class SensorState {
  public:
    explicit SensorState(SimSettings settings);

    // `now` is the tick count when the command arrives.
    Outcome Handle(const Command& command, std::uint32_t now);

    bool plugged() const { return plugged_; }
    bool armed() const { return armed_; }
    bool image_held() const { return held_.has_value(); }
    const std::string& status() const { return status_; }
    const SimSettings& settings() const { return settings_; }
    // Why the last exposure was refused ("" when it was taken).
    const std::string& refusal() const { return refusal_; }

  private:
    struct HeldImage {
        PackedDib dib;
        std::uint32_t ready_at;
        int level;
    };

    std::int32_t init_acquiry();
    std::int32_t test(std::uint32_t now) const;
    Outcome hand_over(std::uint32_t now);
    std::int32_t expose(const Command& command, std::uint32_t now);
    const PackedDib& synthetic();

    SimSettings settings_;
    bool plugged_;
    bool session_open_ = false;
    bool initialised_ = false;
    bool armed_ = false;
    bool fail_init_ = false; // the next InitRVGAcquiry answers a sensor error
    bool fail_grab_ = false; // the next hand-over loses its image
    std::optional<HeldImage> held_;
    std::optional<int> last_level_;
    std::string status_;
    std::string refusal_;
    std::optional<PackedDib> synthetic_;
};

} // namespace zwsensorsim
