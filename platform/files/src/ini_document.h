// An INI file held as its lines, so that a rewrite keeps comments, blank lines
// and lines it does not understand exactly as they were. Sections and keys
// are found case-insensitively (Windows-1252 folding); the first section of a
// name and the first key of a name in it are the ones that count.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zw::files {

class IniDocument {
  public:
    static IniDocument parse(std::string_view bytes);
    // Lines joined by CR LF, ending with CR LF.
    std::string serialize() const;

    std::vector<std::string> section_names() const;
    bool has_section(std::string_view section) const;
    // The key's value with surrounding blanks removed, or nullopt.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::vector<std::string> key_names(std::string_view section) const;
    // The section's entries as "key=value" (and other non-comment lines as they are).
    std::vector<std::string> section_entries(std::string_view section) const;

    void set_value(std::string_view section, std::string_view key, std::string_view value);
    // Return whether something was removed.
    bool delete_key(std::string_view section, std::string_view key);
    bool delete_section(std::string_view section);
    // Replaces the section's entries (creating the section when missing).
    void replace_section(std::string_view section, const std::vector<std::string>& entries);

    bool empty() const { return lines_.empty(); }

  private:
    enum class Kind { Blank, Comment, Section, Key, Other };
    struct Line {
        std::string text;
        Kind kind = Kind::Other;
        std::string name;  // section or key name, trimmed
        std::string value; // key value, trimmed
    };
    static Line classify(std::string text);
    // Index of the first header of the section, or npos.
    std::size_t find_section(std::string_view section) const;
    // One past the section's last line (the next header or the end).
    std::size_t section_end(std::size_t header) const;
    // Where a new entry of the section goes: after its last non-blank line.
    std::size_t insertion_point(std::size_t header) const;
    void append_section(std::string_view section);

    std::vector<Line> lines_;
};

} // namespace zw::files
