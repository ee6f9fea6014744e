// main() of test programs that run the workstation's code in process and
// read files of the program's own folder: each run takes a root of its own
// (see private_test_root.h), then runs again from a folder of its own on
// its drive C: (see private_program_folder.h).
#include <gtest/gtest.h>

#include "private_program_folder.h"
#include "private_test_root.h"

int main(int argc, char** argv) {
    const PrivateTestRoot root(argv);
    zw_rerun_from_private_folder(argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
