// A compile error at a place in a script; thrown inside the compiler and
// reported as "file:line: error: message".
#pragma once

#include <stdexcept>
#include <string>

namespace zw::rc {

struct SourcePlace {
    std::string file;
    int line = 0;
};

class RcError : public std::runtime_error {
  public:
    RcError(SourcePlace place, const std::string& message)
        : std::runtime_error(place.file + ":" + std::to_string(place.line) + ": error: " + message),
          place_(std::move(place)) {}
    const SourcePlace& place() const { return place_; }

  private:
    SourcePlace place_;
};

} // namespace zw::rc
