// Test entry point shared by every test program.
#include <gtest/gtest.h>

#include <cstdio>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VK_ASAN 1
#endif

#ifdef VK_ASAN
// Where the kernel cannot run i386 programs they run under qemu's user-mode
// emulator, and the leak checker's stop-the-world hangs there. run-tests turns
// it back on (ASAN_OPTIONS) on machines that run them natively.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:abort_on_error=0"; }
#endif

int main(int argc, char** argv)
{
    // Unbuffered output: under Wine a crash would otherwise lose what was printed.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
