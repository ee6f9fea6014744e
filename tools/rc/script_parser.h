// Reads the statements of a preprocessed script and collects its resources.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "expression.h"
#include "rc_compiler.h"
#include "resource_layouts.h"
#include "token.h"

namespace zw::rc {

// A string as written: Windows-1252 bytes, or UTF-16 for L"...".
struct ScriptString {
    bool wide = false;
    std::string bytes;
    std::u16string units;
    SourcePlace place;

    std::u16string utf16() const;
};

class ScriptParser {
  public:
    ScriptParser(std::span<const Token> tokens, const std::filesystem::path& script,
                 const CompileOptions& options, std::vector<res::ResourceRecord>& records,
                 std::vector<std::filesystem::path>& dependencies, std::uint16_t& next_image_id);

    void run();

    // Token cursor and common pieces, shared by the statement readers.
    const Token& peek(std::size_t ahead = 0) const;
    const Token& next();
    bool at_end() const { return pos_ >= t_.size(); }
    bool accept_punct(std::string_view p);
    void expect_punct(std::string_view p);
    bool is_keyword(const Token& t, std::string_view kw) const;
    bool accept_keyword(std::string_view kw);
    bool at_begin() const;
    bool at_end_of_block() const;
    void expect_begin();
    void expect_end();
    [[noreturn]] void fail(const std::string& message) const;
    [[noreturn]] void fail_at(const Token& t, const std::string& message) const;

    Value number();
    std::int16_t coordinate();
    std::uint16_t word_value();
    // Applies "a | b | NOT c ..." to `start` from left to right.
    std::uint32_t style(std::uint32_t start);
    ScriptString string();
    // A string for a NUL-terminated field of a layout: a NUL inside is an error.
    std::u16string text_field(std::string_view what);
    bool at_string() const { return peek().kind == TokenKind::String; }
    // A resource name or type: an id (number or #defined name) or a name.
    res::ResourceId name_or_id();
    void skip_memory_options();
    // LANGUAGE, CHARACTERISTICS and VERSION after a resource's header.
    bool common_option(std::uint16_t& language);
    std::vector<std::uint8_t> data_block(); // BEGIN numbers and strings END
    std::vector<std::uint8_t> file_contents(const ScriptString& name);

    void add(res::ResourceId type, res::ResourceId name, std::uint16_t language,
             std::vector<std::uint8_t> data, const SourcePlace& place);

  private:
    void string_table();
    void resource(res::ResourceId name, const SourcePlace& place);
    void dialog(const res::ResourceId& name, bool extended, const SourcePlace& place);
    DialogItemSpec control(bool extended);
    void menu(const res::ResourceId& name, const SourcePlace& place);
    std::vector<MenuItemSpec> menu_items(int depth);
    void version(const res::ResourceId& name, const SourcePlace& place);
    std::vector<VersionNode> version_block(int depth);
    void picture(const res::ResourceId& name, int kind, const SourcePlace& place);
    void data_resource(const res::ResourceId& type, const res::ResourceId& name,
                       const SourcePlace& place);

    std::span<const Token> t_;
    std::size_t pos_ = 0;
    std::filesystem::path script_;
    const CompileOptions& options_;
    std::vector<res::ResourceRecord>& records_;
    std::vector<std::filesystem::path>& dependencies_;
    std::uint16_t& next_image_id_;
    std::uint16_t language_ = 0;
    // Strings of the tables, per language, until the end of the script.
    std::map<std::uint16_t, std::map<std::uint16_t, std::u16string>> strings_;
    std::map<std::pair<std::uint16_t, std::uint16_t>, SourcePlace> string_places_;
};

} // namespace zw::rc
