// Placeholder until the CD-audio layer lands: no drive.
extern "C" int __stdcall CdaInitialize(void) { return 0; }
