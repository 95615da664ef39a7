// Host programs run 32-bit under an emulator here, where the leak checker's
// stop-the-world never returns and the program hangs at exit. Weak, so that a
// program-wide choice elsewhere takes precedence.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((weak, used)) const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif
