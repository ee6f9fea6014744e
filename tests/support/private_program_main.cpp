// main() of test programs that run the workstation's code in process and
// read files of the program's own folder: they run again from a folder of
// their own (see private_program_folder.h).
#include <gtest/gtest.h>

#include "private_program_folder.h"

int main(int argc, char** argv) {
    zw_rerun_from_private_folder(argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
