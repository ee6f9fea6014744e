/*
 * Has python3 parse a settings file and print one section as key=value lines, which are then read
 * back into a map. The output passes through a temporary file named after this process, which is
 * removed before returning.
 */
#include "configparser_view.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

extern char** environ;

namespace test_support {

std::map<std::string, std::string> configparser_section(const std::filesystem::path& file,
                                                        const std::string& section) {
    const std::string script = "import configparser, sys\n"
                               "c = configparser.ConfigParser(interpolation=None)\n"
                               "c.optionxform = str\n"
                               "c.read(sys.argv[1], encoding='cp1252')\n"
                               "for k, v in c[sys.argv[2]].items(): print(k + '=' + v)\n";
    // The file and the section go as arguments, never through a shell.
    const auto out = std::filesystem::temp_directory_path() /
                     ("configparser-" + std::to_string(getpid()) + ".txt");
    std::string a0 = "python3", a1 = "-c", a2 = script, a3 = file.string(), a4 = section;
    // argv points into a0 to a4, so these strings must live until the spawn returns.
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 of the child becomes the temporary file, emptied first.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    std::map<std::string, std::string> values;
    if (posix_spawnp(&pid, "python3", &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        // The file is complete only once python3 has ended, so the wait comes before reading.
        waitpid(pid, &status, 0);
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);) {
            // Splits at the first '=': "a=b=c" gives key "a" and value "b=c".
            const auto eq = line.find('=');
            if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    std::filesystem::remove(out);
    return values;
}

} // namespace test_support
