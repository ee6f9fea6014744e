// The back-end of a data folder: a folder whose settings file
// "ZWBTRSRV.INI" (any case) names a database server keeps its files there;
// any other folder keeps them as embedded files beside the program's data.
//
//   [server]
//   host=/var/run/postgresql   ; a Unix socket folder, or a host name
//   port=5432
//   database=practice
//   schema=zwbtr               ; where the files' tables live
//   user=workstation           ; peer authentication on a local socket
//   passfile=/home/ws/.pgpass  ; or a password file only its owner can read
//   timeout_ms=5000            ; the longest any call waits for the server
//
// The settings file is shared by every workstation: a password in it is
// refused, as is a password file that others could read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "status.h"

namespace zwbtr {

inline constexpr std::string_view kServerSettingsName = "ZWBTRSRV.INI";

struct ServerSettings {
    std::string host;
    std::string port;
    std::string database;
    std::string schema = "zwbtr";
    std::string user;
    std::string passfile;
    std::string sslmode;
    int timeout_ms = 5000;

    // Connections are shared by the folders that name the same server,
    // database, schema and user.
    std::string identity() const;
};

// Reads settings text; ServerUnavailable for settings that must not be
// used (a password, a password file others can read, a bad schema name, no
// database).
Result<ServerSettings> parse_server_settings(std::string_view text);

// The settings of the folder that holds a data file, when it names a server.
// ServerUnavailable when its settings file cannot be used.
Result<std::optional<ServerSettings>> server_settings_for(const std::filesystem::path& data_file);

} // namespace zwbtr
