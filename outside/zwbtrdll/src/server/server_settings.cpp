/*
 * Turns the settings file of a data folder into a ServerSettings value. server_settings_for looks
 * for the file beside the data file and hands its text to parse_server_settings, which fills the
 * fields over their defaults and checks them once the last line is read. A folder without the file
 * gives an empty optional, while a file that cannot be opened or accepted gives ServerUnavailable,
 * so a bad file is not mistaken for a folder of embedded files.
 */
#include "server_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "path_lookup.h"

namespace zwbtr {

namespace {

// The result is a view into the argument, so the text behind it must outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// A schema name we would have written ourselves: letters, digits and
// underscores, not starting with a digit (it is quoted all the same).
bool plain_name(std::string_view s) {
    // PostgreSQL by default cuts identifiers to 63 bytes, so a longer name would not be the one
    // that was asked for.
    if (s.empty() || s.size() > 63 || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(),
                       [](unsigned char c) { return (c < 0x80 && std::isalnum(c)) || c == '_'; });
}

// Only its owner may read a password file.
bool private_file(const std::string& path) {
    struct stat st;
    // stat follows a symbolic link, so the owner and the mode are those of the file it leads to.
    // Modes 0600 and 0400 pass, 0640 does not.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

} // namespace

// Values read from a settings file are parts of single lines and hold no newline, so the separator
// keeps different settings from joining into the same text. The time bound is left out: settings
// that differ only in it have the same identity.
std::string ServerSettings::identity() const {
    return host + '\n' + port + '\n' + database + '\n' + schema + '\n' + user + '\n' + passfile +
           '\n' + sslmode;
}

Result<ServerSettings> parse_server_settings(std::string_view text) {
    ServerSettings s;
    std::string section;
    std::istringstream in{std::string(text)};
    for (std::string raw; std::getline(in, raw);) {
        std::string_view line = trim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = lower(trim(line.substr(1, line.size() - 2)));
            continue;
        }
        // Keys that come before the first section header count as the server's.
        if (!section.empty() && section != "server") continue;
        auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key = lower(trim(line.substr(0, eq)));
        std::string value(trim(line.substr(eq + 1)));
        if (key == "password") return Status::ServerUnavailable;
        if (key == "host")
            s.host = value;
        else if (key == "port")
            s.port = value;
        else if (key == "database")
            s.database = value;
        else if (key == "schema")
            s.schema = value;
        else if (key == "user")
            s.user = value;
        else if (key == "passfile")
            s.passfile = value;
        else if (key == "sslmode")
            s.sslmode = value;
        else if (key == "timeout_ms") {
            int ms = 0;
            // Both tests are needed: "5000ms" parses as 5000 but stops at the "m", and a number
            // too large for an int is reported in ec alone.
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
            if (ec != std::errc() || end != value.data() + value.size() || ms <= 0) {
                return Status::ServerUnavailable;
            }
            s.timeout_ms = ms;
        }
    }
    // Checked after the loop because the keys may come in any order.
    if (s.database.empty() || !plain_name(s.schema)) return Status::ServerUnavailable;
    if (!s.passfile.empty() && !private_file(s.passfile)) return Status::ServerUnavailable;
    return s;
}

Result<std::optional<ServerSettings>> server_settings_for(const std::filesystem::path& data_file) {
    auto file = find_existing(data_file.parent_path() / kServerSettingsName);
    if (!file) return std::optional<ServerSettings>();
    std::ifstream in(*file, std::ios::binary);
    if (!in) return Status::ServerUnavailable;
    std::ostringstream text;
    text << in.rdbuf();
    auto settings = parse_server_settings(text.str());
    if (!settings.ok()) return settings.status();
    return std::optional<ServerSettings>(std::move(*settings));
}

} // namespace zwbtr
