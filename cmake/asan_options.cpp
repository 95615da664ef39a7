// Compiled into every program of the host sanitizer build.
// Where the kernel cannot run i386 programs they run under qemu's user-mode
// emulator, and the leak checker's stop-the-world hangs there, so it is off by
// default; run-tests turns it back on (ASAN_OPTIONS) where programs run natively.
extern "C" const char* __asan_default_options();
// Weak: every library carries a copy and whole-archive links may pull several.
extern "C" __attribute__((weak)) const char* __asan_default_options() { return "detect_leaks=0"; }
