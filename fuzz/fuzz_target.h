#pragma once
// One fuzz target: the entry point that hands a reader arbitrary bytes, and
// optionally the seed inputs, written by the project's own writers.
//
//   ZENT_FUZZ_TARGET(data, size) { ... }   // required, once per target
//   ZENT_FUZZ_SEEDS() { return {...}; }    // optional
//
// Built with -DZENT_FUZZ=ON under clang, the entry point is libFuzzer's. In
// every build the same source is also linked into the replay test, which
// runs each target on its seeds and its regression inputs (fuzz/regressions).
// The entry point must return normally for every input: an exception the
// reader documents is caught there, anything else is a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zent_fuzz {

using Bytes = std::vector<std::uint8_t>;
using Entry = void (*)(const std::uint8_t* data, std::size_t size);
using Seeds = std::vector<Bytes> (*)();

bool register_entry(const char* target, Entry entry);
bool register_seeds(const char* target, Seeds seeds);

Bytes bytes_of(std::string_view text);

}  // namespace zent_fuzz


#define ZENT_FUZZ_CONCAT2(a, b) a##b
#define ZENT_FUZZ_CONCAT(a, b) ZENT_FUZZ_CONCAT2(a, b)

#ifdef ZENT_FUZZ_ENGINE
#define ZENT_FUZZ_TARGET(data, size)                                                        \
    static void zent_fuzz_entry(const std::uint8_t* data, std::size_t size);                \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* d, std::size_t n)             \
    {                                                                                       \
        zent_fuzz_entry(d, n);                                                              \
        return 0;                                                                           \
    }                                                                                       \
    static void zent_fuzz_entry(const std::uint8_t* data, std::size_t size)
#else
#define ZENT_FUZZ_TARGET(data, size)                                                        \
    static void zent_fuzz_entry(const std::uint8_t* data, std::size_t size);                \
    [[maybe_unused]] static const bool zent_fuzz_entry_registered =                         \
        zent_fuzz::register_entry(ZENT_FUZZ_NAME, zent_fuzz_entry);                         \
    static void zent_fuzz_entry(const std::uint8_t* data, std::size_t size)
#endif

#define ZENT_FUZZ_SEEDS()                                                                   \
    static std::vector<zent_fuzz::Bytes> zent_fuzz_seeds();                                 \
    [[maybe_unused]] static const bool zent_fuzz_seeds_registered =                         \
        zent_fuzz::register_seeds(ZENT_FUZZ_NAME, zent_fuzz_seeds);                         \
    static std::vector<zent_fuzz::Bytes> zent_fuzz_seeds()
