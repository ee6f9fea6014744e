// main() of test programs whose runs must not share a root with any other
// run of the same program (see private_test_root.h).
#include <gtest/gtest.h>

#include "private_test_root.h"

int main(int argc, char** argv) {
    const PrivateTestRoot root(argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
