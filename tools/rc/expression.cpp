/*
 * Evaluates integer expressions while parsing them, with no syntax tree. Control descends from
 * conditional() through binary(), one call per precedence level, to unary() and primary(), and
 * parentheses lead back to conditional(). The position belongs to the caller and is held by
 * reference, so after a successful read it stands on the first token that is not part of the
 * expression. Results are kept in the signed 32-bit range although they are stored in 64 bits, and
 * errors leave as RcError.
 */
#include "expression.h"

#include <array>

namespace zw::rc {
namespace {

constexpr int kMaxDepth = 200;

struct Operator {
    std::string_view text;
    int level;
};

// Binary operators by precedence level, loosest first.
constexpr std::array<Operator, 18> kOperators = {{
    {"||", 0},
    {"&&", 1},
    {"|", 2},
    {"^", 3},
    {"&", 4},
    {"==", 5},
    {"!=", 5},
    {"<", 6},
    {">", 6},
    {"<=", 6},
    {">=", 6},
    {"<<", 7},
    {">>", 7},
    {"+", 8},
    {"-", 8},
    {"*", 9},
    {"/", 9},
    {"%", 9},
}};
constexpr int kLevels = 10;

// Reduces a result to 32 bits and reads it as signed: 0xFFFFFFFF becomes -1. Operands are already
// in that range, so even a product fits in 64 bits before it is wrapped.
std::int64_t wrap(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

} // namespace

const Token& ExpressionReader::peek() const {
    static const Token end{};
    return pos_ < t_.size() ? t_[pos_] : end;
}

bool ExpressionReader::accept(std::string_view punct) {
    if (peek().punct(punct)) {
        ++pos_;
        return true;
    }
    return false;
}

// Reports the current token, or the last one when the input has run out, so callers should fail
// before stepping past the offending token.
void ExpressionReader::fail(const std::string& message) const {
    SourcePlace place =
        pos_ < t_.size() ? t_[pos_].place : (t_.empty() ? SourcePlace{} : t_.back().place);
    throw RcError(place, message);
}

bool ExpressionReader::at_expression_start() const {
    const Token& t = peek();
    if (t.kind == TokenKind::Number) return true;
    if (t.kind == TokenKind::Identifier) return true;
    return t.punct("(") || t.punct("-") || t.punct("+") || t.punct("~") || t.punct("!");
}

Value ExpressionReader::expression() {
    return conditional();
}

// Level 3 is '^', so a '|' is left unread for the caller: 1 ^ 3 | 4 gives 2 and stops at '|'.
Value ExpressionReader::bitwise_xor_level() {
    return binary(3);
}

Value ExpressionReader::conditional() {
    Value c = binary(0);
    if (!accept("?")) return c;
    // Both branches are read and evaluated whichever is chosen, since the position must pass them.
    // Recursion makes the operator group to the right.
    Value a = conditional();
    if (!accept(":")) fail("expected ':' in a conditional expression");
    Value b = conditional();
    Value r = c.value ? a : b;
    // The long mark comes from all three parts: 0 ? 2L : 3 gives 3, marked long.
    r.is_long = a.is_long || b.is_long || c.is_long;
    return r;
}

// Operands are read one level tighter and the loop folds them to the left, so 10 - 4 - 3 is 6 - 3
// = 3. An operator of another level ends the loop unread, for an outer call to take.
Value ExpressionReader::binary(int level) {
    if (level >= kLevels) return unary();
    Value left = binary(level + 1);
    for (;;) {
        const Token& t = peek();
        if (t.kind != TokenKind::Punct) return left;
        const Operator* op = nullptr;
        for (const auto& o : kOperators)
            if (o.level == level && o.text == t.text) op = &o;
        if (!op) return left;
        ++pos_;
        Value right = binary(level + 1);
        std::int64_t a = left.value, b = right.value, r = 0;
        std::string_view o = op->text;
        if (o == "||")
            r = (a || b);
        else if (o == "&&")
            r = (a && b);
        else if (o == "|")
            r = a | b;
        else if (o == "^")
            r = a ^ b;
        else if (o == "&")
            r = a & b;
        else if (o == "==")
            r = a == b;
        else if (o == "!=")
            r = a != b;
        else if (o == "<")
            r = a < b;
        else if (o == ">")
            r = a > b;
        else if (o == "<=")
            r = a <= b;
        else if (o == ">=")
            r = a >= b;
        else if (o == "<<")
            r = (b < 0 || b > 31) ? 0
                                  : static_cast<std::int64_t>(static_cast<std::uint32_t>(a) << b);
        else if (o == ">>")
            r = (b < 0 || b > 31) ? 0
                                  : static_cast<std::int64_t>(static_cast<std::uint32_t>(a) >> b);
        else if (o == "+")
            r = a + b;
        else if (o == "-")
            r = a - b;
        else if (o == "*")
            r = a * b;
        else if (o == "/" || o == "%") {
            if (b == 0) fail("division by zero");
            // The true quotient, 2147483648, does not fit in 32 bits and would wrap back to
            // INT32_MIN, the value given here.
            if (a == INT32_MIN && b == -1)
                r = o == "/" ? a : 0;
            else
                r = o == "/" ? a / b : a % b;
        }
        left.value = wrap(r);
        left.is_long = left.is_long || right.is_long;
    }
}

Value ExpressionReader::unary() {
    // Counts unary() calls still open, so nested parentheses and chained prefix operators share
    // one limit.
    if (++depth_ > kMaxDepth) fail("expression is nested too deeply");
    Value v;
    const Token& t = peek();
    if (accept("-")) {
        v = unary();
        v.value = wrap(-v.value);
    } else if (accept("+")) {
        v = unary();
    } else if (accept("~")) {
        v = unary();
        v.value = wrap(~v.value);
    } else if (accept("!")) {
        v = unary();
        v.value = !v.value;
    } else if (t.kind == TokenKind::Identifier && (t.text == "NOT" || t.text == "not")) {
        // Tested before primary() so that NOT never reaches the name resolver. It binds as tightly
        // as '~': NOT 1 | 2 is (~1) | 2.
        ++pos_;
        v = unary();
        v.value = wrap(~v.value);
    } else {
        v = primary();
    }
    --depth_;
    return v;
}

Value ExpressionReader::primary() {
    const Token& t = peek();
    if (t.kind == TokenKind::Number) {
        ++pos_;
        return Value{wrap(t.number), t.long_suffix};
    }
    if (t.kind == TokenKind::Identifier) {
        auto v = resolve_ ? resolve_(t) : std::nullopt;
        if (!v) fail("unknown name '" + t.text + "' (not #defined)");
        ++pos_;
        return Value{wrap(*v), false};
    }
    if (accept("(")) {
        Value v = conditional();
        if (!accept(")")) fail("expected ')'");
        return v;
    }
    if (t.kind == TokenKind::End) fail("expected a number at the end of the script");
    fail("expected a number, found '" + t.text + "'");
}

} // namespace zw::rc
