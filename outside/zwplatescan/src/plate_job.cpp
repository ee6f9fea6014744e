/*
 * Finds the newest job by the number in its file name, not by its date, and reads its settings
 * from the [Parameter] section. The folder search uses a loose pattern; a strict check of each
 * name then decides which files count.
 */
#include "zwplatescan/plate_job.h"

#include <cctype>

#include "win/files.h"
#include "win/profile.h"

namespace zwplatescan {

namespace {

// The number of "VSJob###.ini", or -1 for any other name.
int job_number(const std::string& name) {
    // Twelve characters are 5 for the prefix, 3 digits and 4 for the extension: "VSJob007.ini"
    // gives 7. The prefix must match in case, the extension need not.
    if (name.size() != 12 || name.compare(0, 5, "VSJob") != 0) return -1;
    for (int i = 5; i < 8; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    std::string extension = name.substr(8);
    for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (extension != ".ini") return -1;
    return std::stoi(name.substr(5, 3));
}

// A missing key gives an empty text, and values are cut at 260 characters.
std::string read(const std::string& file, const char* key) {
    char buffer[261] = {};
    GetPrivateProfileString("Parameter", key, "", buffer, sizeof buffer, file.c_str());
    return buffer;
}

} // namespace

std::optional<Job> LatestJob(const std::string& jobs_folder) {
    WIN32_FIND_DATA entry{};
    HANDLE search = FindFirstFile((jobs_folder + "VSJob*.ini").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    // Starting below zero lets "VSJob000.ini" count as a job, and a value still at -1 means that
    // no name matched.
    int best = -1;
    std::string best_name;
    do {
        const int number = job_number(entry.cFileName);
        if (number > best) {
            best = number;
            best_name = entry.cFileName;
        }
    } while (FindNextFile(search, &entry));
    FindClose(search);
    if (best < 0) return std::nullopt;
    Job job;
    job.file = jobs_folder + best_name;
    job.name = read(job.file, "JobName");
    job.identifier = read(job.file, "IdentifierString");
    job.auto_close = read(job.file, "AutoClose") == "1";
    return job;
}

} // namespace zwplatescan
