#pragma once
// How a format of the data kit offers itself to the `vkdata` program, without
// anyone editing a shared table: each format's file registers its commands,
// its dump and its part of the sample data set with VK_KIT_REGISTER.
// (vkdata links the kit whole, so these registrations are never dropped.)

#include <cstdio>
#include <string>
#include <vector>

namespace kit {

// `vkdata <name> args...`
struct Command {
    const char* name;
    const char* usage;  // one line, shown by `vkdata help`
    int (*run)(const std::vector<std::string>& args);
};

// `vkdata dump <file>`: a dumper looks at the file and answers false when the
// format is not its own; otherwise it prints readable text to `out`.
struct Dumper {
    const char* format;
    bool (*dump)(const std::string& path, const std::vector<unsigned char>& bytes, std::FILE* out);
};

// `vkdata sample <folder>`: writes this format's files of the sample data set.
struct SampleWriter {
    const char* name;
    int order;  // lower runs first (formats that read other sample files come later)
    bool (*write)(const std::string& folder, std::string& error);
};

// The size the sample picture set gives graphics first to last: the windows
// that need their pictures at real size register them; the picture set asks
// these before its own ranges.
struct SamplePictureSize {
    int first;
    int last;
    unsigned width;
    unsigned height;
};

// Runs every sample writer into the folder, in their order; each failure adds
// "name: error" to `errors`. False when any failed.
bool WriteSampleSet(const std::string& folder, std::vector<std::string>& errors);

const std::vector<Command>& Commands();
const std::vector<Dumper>& Dumpers();
const std::vector<SampleWriter>& SampleWriters();
const std::vector<SamplePictureSize>& SamplePictureSizes();
// The registered size whose range holds the graphic id; null when none does.
const SamplePictureSize* FindSamplePictureSize(int id);

// Each list keeps its entries in the order of the names of the files that
// registered them (a file's own in its order), whatever order the linker runs
// the files' static objects in: `vkdata help` lists the commands so, the first
// dumper that knows a file dumps it, and sample writers of one order run so.
struct Registrar {
    Registrar(const Command& c, const char* file);
    Registrar(const Dumper& d, const char* file);
    Registrar(const SampleWriter& s, const char* file);
    Registrar(const SamplePictureSize& s, const char* file);
};

}  // namespace kit

#define VK_KIT_CONCAT2(a, b) a##b
#define VK_KIT_CONCAT(a, b) VK_KIT_CONCAT2(a, b)
// VK_KIT_REGISTER((kit::Command{"bmp", "bmp <out.bmp> <w> <h>", &RunBmp}));
// Named by a counter, not the line: the kit is compiled in unity batches, where
// two files' registrations can sit on the same line number.
#define VK_KIT_REGISTER(...) \
    static const ::kit::Registrar VK_KIT_CONCAT(kitRegistrar_, __COUNTER__)(__VA_ARGS__, __FILE__)
