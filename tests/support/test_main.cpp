// Test entry point shared by every test program.
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    // Unbuffered output: under Wine a crash would otherwise lose what was printed.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
