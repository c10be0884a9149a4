/*
 * Walks the calling thread's stack, looks up the module and symbol of each address, and writes one
 * text line per frame.
 */
#include "platform/engine/StackTrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace engine {

namespace {

std::string Demangled(const char* symbol) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so free has to release it. A plain C name
    // fails to demangle and comes back unchanged.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(symbol, nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(symbol);
}

}  // namespace

std::string StackTrace::Capture(int skipFrames) {
    void* frames[MaxFrames];
    const int count = ::backtrace(frames, MaxFrames);
    std::ostringstream text;
    // With skipFrames 1 the first line is frame 2; skipping past count gives an empty string.
    for (int index = 1 + skipFrames; index < count; ++index) {  // 1: not this function
        Dl_info info{};
        const bool known = ::dladdr(frames[index], &info) != 0;
        text << "at ";
        if (known && info.dli_sname)
            text << Demangled(info.dli_sname) << ' ';
        text << '(';
        if (known && info.dli_fname) {
            // The distance from the module's load address stays the same wherever the module is
            // loaded.
            const auto offset = reinterpret_cast<std::uintptr_t>(frames[index]) -
                                reinterpret_cast<std::uintptr_t>(info.dli_fbase);
            text << info.dli_fname << "+0x" << std::hex << offset << std::dec;
        } else {
            text << frames[index];
        }
        text << ")\n";
    }
    return text.str();
}

}  // namespace engine
