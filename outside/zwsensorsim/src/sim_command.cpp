/*
 * Turns one line of text into a Command. ReadCommand chooses between two grammars: text that
 * begins with the control prefix and a space is split like a command line and read by
 * control_command, while other text must match a word of the sensor table, case included. Either
 * path answers malformed input with a default Command, so a caller sees the Unknown verb and no
 * half-filled arguments.
 */
#include "zwsensorsim/sim_command.h"

#include <charconv>
#include <vector>

#include "win/process_environment.h"

namespace zwsensorsim {

namespace {

struct SensorWord {
    std::string_view word;
    Verb verb;
    bool takes_number;
};

constexpr SensorWord kSensorWords[] = {
    {"InitRVGMemory", Verb::InitMemory, true},
    {"FreeRVGMemory", Verb::FreeMemory, false},
    {"InitRVGAcquiry", Verb::InitAcquiry, true},
    {"StartRVGAcquiry", Verb::StartAcquiry, false},
    {"TestRVGAcquiry", Verb::TestAcquiry, false},
    {"GetRVGBufferHandle", Verb::GetBuffer, false},
    {"StopRVGAcquiry", Verb::StopAcquiry, false},
    {"GetImageLevel", Verb::GetLevel, false},
    {"XrayClose", Verb::Close, false},
};

// from_chars accepts no leading space, plus sign or 0x, and no minus sign for an unsigned type.
// The end check refuses leftovers: "12x" in base 16 reads 12 and stops at x, so it fails. Hex
// 100000000 needs 33 bits and fails through err.
std::optional<std::uint32_t> parse_number(std::string_view s, int base) {
    std::uint32_t value = 0;
    if (s.empty()) return std::nullopt;
    const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (err != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

Command sensor_command(std::string_view text) {
    const auto bar = text.find(kSeparator);
    // With no separator, bar is npos and substr takes the whole text.
    const std::string_view word = text.substr(0, bar);
    for (const auto& w : kSensorWords) {
        if (word != w.word) continue;
        // Even an empty argument is refused here: a bar after such a word is enough to make the
        // command Unknown.
        if (!w.takes_number) return bar == std::string_view::npos ? Command{w.verb} : Command{};
        if (bar == std::string_view::npos) return {};
        const auto number = parse_number(text.substr(bar + 1), 16);
        if (!number) return {};
        Command c{w.verb};
        c.number = *number;
        return c;
    }
    return {};
}

Command expose_command(const std::vector<std::string>& args) {
    Command c{Verb::Expose};
    // args[0] is the prefix and args[1] the verb, so options start at 2 and go in pairs of name
    // and value. If an option is repeated, the last one wins.
    for (std::size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return {};
        if (args[i] == "--image" && !args[i + 1].empty()) {
            c.image_file = args[i + 1];
        } else if (args[i] == "--level") {
            const auto level = parse_number(args[i + 1], 10);
            if (!level || *level > 255) return {};
            c.level = static_cast<int>(*level);
        } else {
            return {};
        }
    }
    return c;
}

Command control_command(std::string_view text) {
    const std::vector<std::string> args = zw::split_command_line(text);
    if (args.size() < 2) return {};
    const std::string& verb = args[1];
    const bool bare = args.size() == 2;
    if (verb == "expose") return expose_command(args);
    if (verb == "status") {
        Command c{Verb::Status};
        // The words are joined with single spaces, so runs of unquoted spaces shrink to one.
        for (std::size_t i = 2; i < args.size(); ++i) c.text += (i > 2 ? " " : "") + args[i];
        return c;
    }
    if (verb == "fail" && args.size() == 3) {
        Command c{Verb::Fail};
        if (args[2] == "init")
            c.fail = FailTarget::Init;
        else if (args[2] == "grab")
            c.fail = FailTarget::Grab;
        else
            return {};
        return c;
    }
    if (bare && verb == "unplug") return {Verb::Unplug};
    if (bare && verb == "plug") return {Verb::Plug};
    if (bare && verb == "log") return {Verb::Log};
    if (bare && verb == "quit") return {Verb::Quit};
    return {};
}

} // namespace

Command ReadCommand(std::string_view text) {
    constexpr std::string_view prefix = kControlPrefix;
    // The size test must come first: it keeps the index of the following space in range.
    if (text.size() > prefix.size() && text.starts_with(prefix) && text[prefix.size()] == ' ')
        return control_command(text);
    return sensor_command(text);
}

} // namespace zwsensorsim
