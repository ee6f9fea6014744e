// The job the workstation leaves for the scanner: the highest-numbered
// "VSJob###.ini" of the job folder, section [Parameter].
#pragma once

#include <optional>
#include <string>

namespace zwplatescan {

struct Job {
    std::string file;       // its Windows path
    std::string name;       // "JobName": the title of the scanner's window
    std::string identifier; // "IdentifierString": copied into every result
    bool auto_close = false;
};

// The job of the highest number among "VSJob" + three digits + ".ini" in
// `jobs_folder` (ending with a backslash); nullopt when there is none.
std::optional<Job> LatestJob(const std::string& jobs_folder);

} // namespace zwplatescan
