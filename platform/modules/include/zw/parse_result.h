// A value or the reason it could not be made, for the readers of outside
// bytes (resource sections, templates, scripts).
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace zw {

struct ParseError {
    std::string message;
};

template <class T>
class [[nodiscard]] ParseResult {
  public:
    ParseResult(T value) : state_(std::move(value)) {}
    ParseResult(ParseError error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const std::string& error() const { return std::get<1>(state_).message; }

  private:
    std::variant<T, ParseError> state_;
};

} // namespace zw
