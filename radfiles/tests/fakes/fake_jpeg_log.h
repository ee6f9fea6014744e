// What the stand-in JPEG library of the tests records of its last call.
#pragma once

#include <string>

struct FakeJpegCallLog {
    int ordinal = 0;
    std::string path;
    int values[3] = {-1, -1, -1};
    int calls = 0;
};
