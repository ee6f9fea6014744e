// Where a finished document goes: a folder (one PDF per job, never over an
// earlier one), a file named by the job, or the system's print queue ("lp").
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_sink.h"
#include "win/types.h"

namespace zw::printing {

struct OutputTarget {
    enum class Kind { Folder, File, Queue };
    Kind kind = Kind::Folder;
    std::string path;  // Folder, File: a Windows path
    std::string queue; // Queue: empty for the default queue
};

// "lp" or "lp:<queue>" is the print queue; anything else a folder. Fails on
// an empty target or a queue name lp could take for something else.
std::optional<OutputTarget> parse_target(std::string_view text, std::string& error);

// A file name from a document name: characters Windows refuses in names
// become "_" ("RAD:012" -> "RAD_012"), device names get a "_" in front,
// blanks and dots at the ends go, long names are cut; never empty.
std::string safe_file_name(std::string_view document_name);

// The document being written under a temporary name: in the target folder
// (so that publishing is a rename) or, for the print queue, in the temporary
// folder. Writes go through the files layer, so drive faults apply.
class DocumentFile : public ByteSink {
  public:
    static std::unique_ptr<DocumentFile> create(const OutputTarget& target, std::string& error);
    ~DocumentFile() override;

    bool write(std::span<const std::uint8_t> bytes) override;
    // Gives the finished document its final name (or hands it to lp and
    // removes it); on failure nothing final is left behind.
    bool publish(std::string_view document_name, int copies, std::string& where,
                 std::string& error);
    // Closes and deletes the temporary file.
    void discard();

  private:
    DocumentFile() = default;
    bool flush();
    bool close();

    OutputTarget target_;
    std::string temp_path_; // Windows path
    HANDLE file_ = HANDLE();
    std::vector<std::uint8_t> buffer_;
    bool failed_ = false;
    DWORD write_error_ = 0;
};

// Runs lp on a finished file: argument vector, no shell; the answer is
// empty on success, else what went wrong.
std::string hand_to_print_queue(const std::string& linux_file, const std::string& queue,
                                std::string_view title_1252, int copies);

void note_document(std::string where);
void note_job_error(std::string error);

} // namespace zw::printing
