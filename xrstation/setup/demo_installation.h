// A demonstration installation for the current user (under ZENLA_ROOT): the
// interface language in WIN.INI, the registry naming the data folder, the
// practice constants with one practice and no password, and an empty
// patient file. Start scripts and end-to-end tests make theirs with it.
#pragma once

#include <string>

inline constexpr char kDemoDataFolder[] = "C:\\ZENLA\\DATAS\\";

// Makes what is missing; an installation whose data folder already holds
// its constants file is left as it is. False with a message on failure.
bool MakeDemoInstallation(std::string& message);
