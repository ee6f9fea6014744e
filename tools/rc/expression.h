// Integer expressions of scripts and #if lines, with C's operators and
// precedence, and NOT (bitwise complement) as in style expressions.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "token.h"

namespace zw::rc {

struct Value {
    std::int64_t value = 0;
    bool is_long = false; // a literal with the L suffix took part
    std::uint32_t u32() const { return static_cast<std::uint32_t>(value); }
};

// Gives the value of an identifier, or nullopt when it has none (an error,
// unless the resolver decides otherwise).
using NameResolver = std::function<std::optional<std::int64_t>(const Token&)>;

class ExpressionReader {
  public:
    ExpressionReader(std::span<const Token> tokens, std::size_t& pos, NameResolver resolver)
        : t_(tokens), pos_(pos), resolve_(std::move(resolver)) {}

    // A full expression (the conditional operator included).
    Value expression();
    // An operand of '|' in a style list: everything that binds tighter.
    Value bitwise_xor_level();
    // True when the next token can begin an expression.
    bool at_expression_start() const;

  private:
    const Token& peek() const;
    bool accept(std::string_view punct);
    [[noreturn]] void fail(const std::string& message) const;

    Value conditional();
    Value binary(int level);
    Value unary();
    Value primary();

    std::span<const Token> t_;
    std::size_t& pos_;
    NameResolver resolve_;
    int depth_ = 0;
};

} // namespace zw::rc
