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

// The radiograph folder of the demonstration's device configuration.
inline constexpr char kDemoRadiographFolder[] = "C:\\ZENLAW\\";

// "xray.cfg" in the program folder given (a Windows path ending with a
// backslash): the test sensor as device type 15 in driver mode, radiographs
// under kDemoRadiographFolder, which is created. An existing file is left as
// it is. False with a message on failure.
bool MakeDemoDeviceConfig(const std::string& program_folder, std::string& message);
