// The C preprocessor subset of resource scripts: #include (a header of
// #defines, or another script), #define (object-like and simple function-
// like macros), #undef, #if / #ifdef / #ifndef / #elif / #else / #endif with
// defined(), #error; #pragma and #line are ignored. As the target system's
// resource compiler does, only the directives of an included C header
// (.h, .hpp, .c) count: its other lines are skipped.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "token.h"

namespace zw::rc {

using ReadFile = std::function<std::optional<std::string>(const std::filesystem::path&)>;

struct PreprocessorOptions {
    std::vector<std::filesystem::path> include_dirs;
    ReadFile read_file;
};

class Preprocessor {
  public:
    explicit Preprocessor(PreprocessorOptions options);

    // The script's tokens with macros expanded and directives applied.
    std::vector<Token> run(const std::filesystem::path& script);
    // Every file read, the script first (for the build's dependency file).
    const std::vector<std::filesystem::path>& files_read() const { return files_; }

  private:
    struct Macro {
        bool function_like = false;
        std::vector<std::string> params;
        std::vector<Token> body;
    };
    struct Conditional {
        bool parent_active = true;
        bool active = true;
        bool taken = false; // some branch was taken
        bool seen_else = false;
        SourcePlace place;
    };

    void process_file(const std::filesystem::path& path, const std::string& text, bool header,
                      int depth);
    void directive(std::vector<Token>& line, const std::filesystem::path& file, bool header,
                   int depth, std::vector<Conditional>& conds);
    void include(const std::vector<Token>& line, const std::filesystem::path& file, int depth);
    void define(const std::vector<Token>& line);
    bool condition(const std::vector<Token>& line, std::size_t from);
    void flush(std::vector<Token>& pending);
    void expand(const std::vector<Token>& in, std::vector<Token>& out, int depth);

    PreprocessorOptions options_;
    std::map<std::string, Macro> macros_;
    std::set<std::string> expanding_;
    std::vector<Token> out_;
    std::vector<std::filesystem::path> files_;
};

} // namespace zw::rc
