// What "MAPI32.DLL" does with the files it is given: each is copied, under
// the name given, into a message folder of its own in the temporary folder,
// and the copies are handed to the user's mail program the freedesktop way
// (xdg-email --attach <file>...), started as an argument vector, never
// through a shell.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mapi32 {

// MAPI's answers.
inline constexpr std::uint32_t kSuccess = 0;
inline constexpr std::uint32_t kFailure = 2;
inline constexpr std::uint32_t kAttachmentNotFound = 11;
inline constexpr std::uint32_t kAttachmentOpenFailure = 12;
inline constexpr std::uint32_t kNotSupported = 26; // no mail program

struct Attachment {
    std::string windows_path; // Windows-1252
    std::string name;         // a plain file name, Windows-1252
};

// Splits the lists at the delimiter; names missing take the path's last part.
std::vector<Attachment> split_documents(const char* delimiter, const char* paths,
                                        const char* names);

// A name safe to use as one entry of a folder: not empty, not "." or "..",
// no folder separator, drive colon or control character.
bool plain_file_name(const std::string& name);

// Removes the message folders of `temp_folder` last changed more than a day
// ago (the mail program may still read a newer one after xdg-email ends).
void remove_old_message_folders(const std::filesystem::path& temp_folder);

// Copies the files into a new message folder and runs xdg-email on them,
// waiting for its end: 0 gives kSuccess, a missing program kNotSupported,
// anything else kFailure. Reasons go to the debug output.
std::uint32_t send_documents(const std::vector<Attachment>& documents);

} // namespace mapi32
