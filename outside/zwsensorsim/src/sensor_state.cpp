/*
 * Keeps the sensor's state and answers one command at a time through Handle. An image passes
 * through InitAcquiry, StartAcquiry, Expose and, once its readout time is over, GetBuffer, which
 * empties the slot and disarms. Time enters as the `now` of the call, so nothing here waits: a
 * fetch made too early gets no image.
 */
#include "zwsensorsim/sensor_state.h"

namespace zwsensorsim {

namespace {

// The signed difference survives the tick count's wrap: an image due at 0x11C after an exposure at
// 0xFFFFFFF0 is not ready at 0xFFFFFFF8 but is at 0x120. The two ticks must lie less than 2^31
// apart.
bool reached(std::uint32_t now, std::uint32_t due) {
    return static_cast<std::int32_t>(now - due) >= 0;
}

} // namespace

SensorState::SensorState(SimSettings settings)
    : settings_(std::move(settings)), plugged_(settings_.plugged) {
    if (!plugged_) status_ = kUnpluggedStatus;
}

const PackedDib& SensorState::synthetic() {
    if (!synthetic_)
        synthetic_ = SyntheticRadiograph(settings_.width, settings_.height, settings_.pitch_um);
    return *synthetic_;
}

std::int32_t SensorState::init_acquiry() {
    if (!plugged_) return 0;
    // The unplugged answer comes first, so a failure asked for while unplugged stays pending until
    // the sensor is plugged in.
    if (fail_init_) {
        fail_init_ = false;
        initialised_ = false;
        return kAnswerSensorError;
    }
    initialised_ = true;
    return settings_.coexist ? 2 : 1;
}

std::int32_t SensorState::test(std::uint32_t now) const {
    // A ready image goes ahead of a status text, which would otherwise hide it from the poll.
    if (held_ && reached(now, held_->ready_at)) return kAnswerImageWaiting;
    if (!status_.empty()) return kAnswerStatusWaiting;
    return 0;
}

Outcome SensorState::hand_over(std::uint32_t now) {
    if (!held_ || !reached(now, held_->ready_at)) return {};
    HeldImage image = std::move(*held_);
    held_.reset();
    armed_ = false;
    // The image has already left the slot, so this failure loses it; last_level_ keeps the level
    // of the last image handed over.
    if (fail_grab_) {
        fail_grab_ = false;
        return {};
    }
    last_level_ = image.level;
    return {1, std::move(image.dib)};
}

std::int32_t SensorState::expose(const Command& command, std::uint32_t now) {
    if (!plugged_)
        refusal_ = "unplugged";
    else if (!armed_)
        refusal_ = "not armed";
    else if (held_)
        refusal_ = "an image is already waiting";
    else
        refusal_.clear();
    if (!refusal_.empty()) return 0;
    const std::string& file =
        command.image_file.empty() ? settings_.image_file : command.image_file;
    PackedDib dib;
    if (file.empty()) {
        dib = synthetic();
    } else {
        // A failed read puts its reason in refusal_ and leaves the sensor armed with no image
        // held.
        auto read = ImageFromFile(file, settings_.pitch_um, refusal_);
        if (!read) return 0;
        dib = std::move(*read);
    }
    held_ = HeldImage{std::move(dib), now + static_cast<std::uint32_t>(settings_.readout_ms),
                      command.level.value_or(settings_.level)};
    return 1;
}

Outcome SensorState::Handle(const Command& command, std::uint32_t now) {
    switch (command.verb) {
    case Verb::InitMemory:
        session_open_ = true;
        return {1};
    case Verb::FreeMemory:
        session_open_ = initialised_ = armed_ = false;
        return {1};
    case Verb::InitAcquiry:
        return {init_acquiry()};
    case Verb::StartAcquiry:
        // Arming never drops an image that waits: the poll arms again before
        // the consumer takes it.
        armed_ = plugged_ && initialised_;
        return {armed_ ? 1 : 0};
    case Verb::TestAcquiry:
        return {test(now)};
    case Verb::GetBuffer:
        return hand_over(now);
    case Verb::StopAcquiry:
        armed_ = false;
        return {1};
    case Verb::GetLevel:
        // Level 128 answers 0x180; the 0x100 bit tells level 0 from no image handed over yet.
        return {last_level_ ? kLevelKnown | *last_level_ : 0};
    case Verb::Close:
        session_open_ = initialised_ = armed_ = false;
        return {1};
    case Verb::Expose:
        return {expose(command, now)};
    case Verb::Status:
        status_ = command.text;
        return {1};
    case Verb::Fail:
        (command.fail == FailTarget::Init ? fail_init_ : fail_grab_) = true;
        return {1};
    case Verb::Unplug:
        // held_ is left alone, so an image exposed before unplugging can still be fetched.
        plugged_ = initialised_ = armed_ = false;
        status_ = kUnpluggedStatus;
        return {1};
    case Verb::Plug:
        plugged_ = true;
        // A different status text set while unplugged survives plugging in.
        if (status_ == kUnpluggedStatus) status_.clear();
        return {1};
    case Verb::Quit:
        return {1, std::nullopt, true};
    case Verb::Log: // answered by the window, which keeps the log
    case Verb::Unknown:
        break;
    }
    return {};
}

} // namespace zwsensorsim
