/*
 * Turns a resource script and the files it includes into one flat token list. run hands the script
 * to process_file, which cuts the tokens into lines: a # line goes to directive, while active text
 * lines of scripts wait in a pending list until flush expands them into out_. directive updates
 * the macro table and the conditional stack, and include calls process_file again, so nested files
 * append to the same out_ in reading order. Macros are shared by all files; conditionals and
 * pending text belong to one file.
 */
#include "preprocessor.h"

#include <algorithm>
#include <cctype>

#include "expression.h"
#include "lexer.h"

namespace zw::rc {
namespace {

// The script is at depth 0 and a file at depth 32 may include nothing more, so a header that
// includes itself without a guard ends in an error.
constexpr int kMaxIncludeDepth = 32;
constexpr int kMaxExpansionDepth = 64;
constexpr std::size_t kMaxTokens = 4u << 20;

// System headers whose names the built-in constants stand in for.
constexpr std::string_view kSystemHeaders[] = {
    "windows.h",  "winres.h",   "winresrc.h", "afxres.h",  "winuser.h",
    "winver.h",   "commctrl.h", "dlgs.h",     "winnt.h",   "windef.h",
    "richedit.h", "prsht.h",    "ntverp.h",   "verrsrc.h", "winuser.rh",
};

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool is_c_header(const std::filesystem::path& p) {
    std::string ext = lower(p.extension().string());
    return ext == ".h" || ext == ".hh" || ext == ".hpp" || ext == ".c" || ext == ".cpp";
}

} // namespace

// RC_INVOKED is the number 1, so both #ifdef RC_INVOKED and #if RC_INVOKED hold.
Preprocessor::Preprocessor(PreprocessorOptions options) : options_(std::move(options)) {
    Macro rc_invoked;
    Token one;
    one.kind = TokenKind::Number;
    one.number = 1;
    one.text = "1";
    rc_invoked.body.push_back(one);
    macros_["RC_INVOKED"] = rc_invoked;
}

std::vector<Token> Preprocessor::run(const std::filesystem::path& script) {
    out_.clear();
    auto text = options_.read_file(script);
    if (!text) throw RcError({script.string(), 0}, "cannot read the file");
    process_file(script, *text, false, 0);
    return std::move(out_);
}

void Preprocessor::process_file(const std::filesystem::path& path, const std::string& text,
                                bool header, int depth) {
    files_.push_back(path);
    std::vector<Token> tokens = tokenize(text, path.string());
    std::vector<Conditional> conds;
    std::vector<Token> pending;
    std::size_t i = 0;
    while (i < tokens.size()) {
        std::size_t end = i + 1;
        while (end < tokens.size() && !tokens[end].line_start) ++end;
        const bool active = conds.empty() || conds.back().active;
        if (tokens[i].line_start && tokens[i].punct("#")) {
            // The text so far must be expanded with the macros as they stand here, before this
            // directive can change them. Gathering lines until then lets macro arguments run over
            // several lines, but not across a directive.
            flush(pending);
            std::vector<Token> line(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                    tokens.begin() + static_cast<std::ptrdiff_t>(end));
            if (!line.empty()) directive(line, path, header, depth, conds);
        } else if (active && !header) {
            pending.insert(pending.end(), tokens.begin() + static_cast<std::ptrdiff_t>(i),
                           tokens.begin() + static_cast<std::ptrdiff_t>(end));
        }
        i = end;
    }
    flush(pending);
    if (!conds.empty()) throw RcError(conds.back().place, "#if without #endif");
}

void Preprocessor::directive(std::vector<Token>& line, const std::filesystem::path& file,
                             bool header, int depth, std::vector<Conditional>& conds) {
    const Token& d = line[0];
    const bool active = conds.empty() || conds.back().active;
    const std::string& name = d.text;
    auto need_name = [&]() -> const std::string& {
        if (line.size() < 2 || line[1].kind != TokenKind::Identifier)
            throw RcError(d.place, "#" + name + " needs a name");
        return line[1].text;
    };
    if (name == "ifdef" || name == "ifndef") {
        Conditional c;
        c.place = d.place;
        c.parent_active = active;
        // Conditionals are pushed even in a skipped branch, so that each #endif meets its own
        // opening. There the && leaves need_name uncalled, and a malformed #ifdef raises no error.
        bool defined = active && macros_.count(need_name()) != 0;
        bool value = name == "ifdef" ? defined : !defined;
        c.active = active && value;
        c.taken = c.active;
        conds.push_back(c);
        return;
    }
    if (name == "if") {
        Conditional c;
        c.place = d.place;
        c.parent_active = active;
        c.active = active && condition(line, 1);
        c.taken = c.active;
        conds.push_back(c);
        return;
    }
    if (name == "elif") {
        if (conds.empty()) throw RcError(d.place, "#elif without #if");
        Conditional& c = conds.back();
        if (c.seen_else) throw RcError(d.place, "#elif after #else");
        // Once a branch was taken, later ones are closed without evaluating their conditions.
        // After #if 0, the first #elif 1 sets taken and a second #elif 1 is skipped.
        if (c.taken || !c.parent_active) {
            c.active = false;
        } else {
            c.active = condition(line, 1);
            c.taken = c.active;
        }
        return;
    }
    if (name == "else") {
        if (conds.empty()) throw RcError(d.place, "#else without #if");
        Conditional& c = conds.back();
        if (c.seen_else) throw RcError(d.place, "#else after #else");
        c.seen_else = true;
        // Must read taken before the next line sets it; in the other order no #else branch would
        // ever be active.
        c.active = c.parent_active && !c.taken;
        c.taken = true;
        return;
    }
    if (name == "endif") {
        if (conds.empty()) throw RcError(d.place, "#endif without #if");
        conds.pop_back();
        return;
    }
    if (!active) return;
    if (name == "define") {
        define(line);
    } else if (name == "undef") {
        macros_.erase(need_name());
    } else if (name == "include") {
        include(line, file, depth);
    } else if (name == "error") {
        std::string message;
        for (std::size_t k = 1; k < line.size(); ++k) message += (k > 1 ? " " : "") + line[k].text;
        throw RcError(d.place, "#error " + message);
    } else if (name == "pragma" || name == "line" || name == "warning" || name == "ident") {
        // Code pages are fixed (scripts are UTF-8); nothing else applies.
    } else if (!header) {
        throw RcError(d.place, "unknown directive #" + name);
    }
}

void Preprocessor::define(const std::vector<Token>& line) {
    if (line.size() < 2 || line[1].kind != TokenKind::Identifier)
        throw RcError(line[0].place, "#define needs a name");
    Macro m;
    std::size_t k = 2;
    // Only a parenthesis that touches the name opens a parameter list: #define F(x) x takes an
    // argument, while #define F (x) is an object-like macro with the body (x).
    if (k < line.size() && line[k].punct("(") && !line[k].space_before) {
        m.function_like = true;
        ++k;
        while (k < line.size() && !line[k].punct(")")) {
            if (line[k].kind == TokenKind::Identifier)
                m.params.push_back(line[k].text);
            else if (!line[k].punct(","))
                throw RcError(line[k].place, "bad macro parameter list");
            ++k;
        }
        if (k >= line.size()) throw RcError(line[1].place, "macro parameter list is never closed");
        ++k;
    }
    m.body.assign(line.begin() + static_cast<std::ptrdiff_t>(k), line.end());
    macros_[line[1].text] = std::move(m);
}

void Preprocessor::include(const std::vector<Token>& line, const std::filesystem::path& file,
                           int depth) {
    const SourcePlace& place = line[0].place;
    if (depth >= kMaxIncludeDepth) throw RcError(place, "#include nested too deeply");
    std::string name;
    bool angle = false;
    if (line.size() >= 2 && line[1].kind == TokenKind::String) {
        name = line[1].bytes;
    } else if (line.size() >= 2 && line[1].punct("<")) {
        angle = true;
        std::size_t k = 2;
        while (k < line.size() && !line[k].punct(">")) name += line[k++].text;
        if (k >= line.size()) throw RcError(place, "#include <...> is never closed");
    } else {
        throw RcError(place, "#include needs a file name");
    }
    if (name.empty()) throw RcError(place, "#include needs a file name");
    std::vector<std::filesystem::path> candidates;
    std::filesystem::path rel(name);
    if (rel.is_absolute()) {
        candidates.push_back(rel);
    } else {
        // Quoted names are tried beside the including file before include_dirs; angle names skip
        // that step.
        if (!angle) candidates.push_back(file.parent_path() / rel);
        for (const auto& dir : options_.include_dirs) candidates.push_back(dir / rel);
    }
    for (const auto& c : candidates) {
        if (auto text = options_.read_file(c)) {
            process_file(c, *text, is_c_header(c), depth + 1);
            return;
        }
    }
    // Reached only when no candidate could be read, so a real windows.h in an include directory
    // comes first. Only the file name is compared, without case.
    std::string base = lower(rel.filename().string());
    for (auto sys : kSystemHeaders)
        if (base == sys) return; // the built-in constants stand in for it
    throw RcError(place, "cannot find include file \"" + name + "\"");
}

bool Preprocessor::condition(const std::vector<Token>& line, std::size_t from) {
    std::vector<Token> raw;
    for (std::size_t k = from; k < line.size(); ++k) {
        // Resolved before macro expansion, which would replace the very name asked about: with FOO
        // defined as 1, defined(FOO) would turn into defined(1).
        if (line[k].kind == TokenKind::Identifier && line[k].text == "defined") {
            std::size_t n = k + 1;
            bool paren = n < line.size() && line[n].punct("(");
            if (paren) ++n;
            if (n >= line.size() || line[n].kind != TokenKind::Identifier)
                throw RcError(line[k].place, "defined needs a name");
            Token v = line[k];
            v.kind = TokenKind::Number;
            v.number = macros_.count(line[n].text) ? 1 : 0;
            v.text = std::to_string(v.number);
            raw.push_back(v);
            k = n;
            if (paren) {
                if (k + 1 >= line.size() || !line[k + 1].punct(")"))
                    throw RcError(line[k].place, "expected ')'");
                ++k;
            }
            continue;
        }
        raw.push_back(line[k]);
    }
    if (raw.empty()) throw RcError(line[0].place, "#" + line[0].text + " needs a condition");
    std::vector<Token> expanded;
    expand(raw, expanded, 0);
    std::size_t pos = 0;
    // Names left after expansion count as 0, as in C, so #if FOO is false when FOO is unknown. The
    // reader moves pos, and the check below rejects leftovers such as the second number in #if 1
    // 2.
    ExpressionReader reader(expanded, pos,
                            [](const Token&) -> std::optional<std::int64_t> { return 0; });
    Value v = reader.expression();
    if (pos != expanded.size())
        throw RcError(expanded[pos].place, "unexpected '" + expanded[pos].text + "' in condition");
    return v.value != 0;
}

void Preprocessor::flush(std::vector<Token>& pending) {
    if (pending.empty()) return;
    expand(pending, out_, 0);
    pending.clear();
}

// Appends in to out with macro uses replaced. Each replacement is scanned again by a recursive
// call: with A as B + 1 and B as 2, A yields 2 + 1.
void Preprocessor::expand(const std::vector<Token>& in, std::vector<Token>& out, int depth) {
    if (depth > kMaxExpansionDepth)
        throw RcError(in.empty() ? SourcePlace{} : in[0].place, "macros expand too deeply");
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Token& t = in[i];
        if (out.size() > kMaxTokens) throw RcError(t.place, "macros expand to too many tokens");
        auto it = t.kind == TokenKind::Identifier ? macros_.find(t.text) : macros_.end();
        // A name whose own expansion is in progress stays as it is, so #define A A + 1 gives A + 1
        // instead of recursing.
        if (it == macros_.end() || expanding_.count(t.text)) {
            out.push_back(t);
            continue;
        }
        const Macro& m = it->second;
        std::vector<Token> body;
        if (!m.function_like) {
            body = m.body;
        } else {
            // Without parentheses the name is ordinary text. The look-ahead stays inside in, so
            // the parenthesis has to come from the same token list as the name.
            if (i + 1 >= in.size() || !in[i + 1].punct("(")) {
                out.push_back(t);
                continue;
            }
            // Arguments: balanced parentheses, split at top-level commas.
            std::vector<std::vector<Token>> args(1);
            std::size_t k = i + 2;
            int level = 0;
            for (; k < in.size(); ++k) {
                if (in[k].punct("(")) ++level;
                if (in[k].punct(")")) {
                    // This parenthesis closes the call itself. Inner ones, and the commas between
                    // them, stay in the argument: F((1, 2), 3) has two arguments.
                    if (level == 0) break;
                    --level;
                }
                if (level == 0 && in[k].punct(",")) {
                    args.emplace_back();
                    continue;
                }
                args.back().push_back(in[k]);
            }
            if (k >= in.size())
                throw RcError(t.place, "arguments of macro " + t.text + " are never closed");
            // args starts with one empty entry, so F() looks like one argument. A macro without
            // parameters needs none; one with a single parameter receives the empty argument.
            if (m.params.empty() && args.size() == 1 && args[0].empty()) args.clear();
            if (args.size() != m.params.size())
                throw RcError(t.place, "macro " + t.text + " takes " +
                                           std::to_string(m.params.size()) + " arguments");
            for (const Token& b : m.body) {
                // Checked on use, not in define, so a header may define such macros as long as
                // nothing expands them.
                if (b.punct("#") || b.punct("##"))
                    throw RcError(b.place, "# and ## are not supported in macros");
                auto p = b.kind == TokenKind::Identifier
                             ? std::find(m.params.begin(), m.params.end(), b.text)
                             : m.params.end();
                if (p == m.params.end()) {
                    body.push_back(b);
                } else {
                    std::vector<Token> arg;
                    // The argument is expanded before t.text enters expanding_, so the inner call
                    // of F(F(1)) is replaced too.
                    expand(args[static_cast<std::size_t>(p - m.params.begin())], arg, depth + 1);
                    body.insert(body.end(), arg.begin(), arg.end());
                }
            }
            i = k;
        }
        for (Token& b : body) {
            // Errors in expanded text are reported where the macro is used, not where it was
            // defined. line_start is cleared because arguments gathered over several lines may
            // carry it.
            b.place = t.place;
            b.line_start = false;
        }
        expanding_.insert(t.text);
        expand(body, out, depth + 1);
        expanding_.erase(t.text);
    }
}

} // namespace zw::rc
