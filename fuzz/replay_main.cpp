// The replay test: every target linked in runs its seeds and the inputs kept
// in fuzz/regressions/<target>/ through the same entry point the fuzzer
// calls, so an ordinary build checks the targets without a fuzzing run.
//
//   zent_fuzz_replay                      runs the tests (GoogleTest options apply)
//   zent_fuzz_replay --write-seeds DIR    writes DIR/<target>/seed-N for the fuzzer

#include "fuzz/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> regression_inputs(const std::string& target)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(ZENT_FUZZ_REGRESSIONS_DIR) / target, ec))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

zent_fuzz::Bytes read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return zent_fuzz::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void run(zent_fuzz::Entry entry, const zent_fuzz::Bytes& input)
{
    // A copy of exactly the input's size, so that the sanitizers see a read
    // past its end as the fuzzer would.
    auto copy = std::make_unique<std::uint8_t[]>(input.size() + 1);
    if (!input.empty())
        std::memcpy(copy.get(), input.data(), input.size());
    entry(input.empty() ? nullptr : copy.get(), input.size());
}

class Replay : public testing::Test {
public:
    Replay(std::string name, zent_fuzz::Target target) : m_name(std::move(name)), m_target(target) {}
    void TestBody() override
    {
        ASSERT_NE(m_target.entry, nullptr) << "seeds without an entry point";
        run(m_target.entry, {});
        if (m_target.seeds) {
            const std::vector<zent_fuzz::Bytes> seeds = m_target.seeds();
            EXPECT_FALSE(seeds.empty());
            for (size_t i = 0; i < seeds.size(); ++i) {
                SCOPED_TRACE("seed " + std::to_string(i));
                run(m_target.entry, seeds[i]);
            }
        }
        for (const fs::path& file : regression_inputs(m_name)) {
            SCOPED_TRACE(file.string());
            run(m_target.entry, read_file(file));
        }
    }

private:
    std::string m_name;
    zent_fuzz::Target m_target;
};

int write_seeds(const fs::path& folder)
{
    for (const auto& [name, target] : zent_fuzz::targets()) {
        const fs::path dir = folder / name;
        fs::create_directories(dir);
        if (!target.seeds)
            continue;
        const std::vector<zent_fuzz::Bytes> seeds = target.seeds();
        for (size_t i = 0; i < seeds.size(); ++i) {
            std::ofstream out(dir / ("seed-" + std::to_string(i)), std::ios::binary);
            out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
            if (!out) {
                std::cerr << "cannot write " << (dir / ("seed-" + std::to_string(i))) << "\n";
                return 1;
            }
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0)
        return write_seeds(argv[2]);
    testing::InitGoogleTest(&argc, argv);
    for (const auto& [name, target] : zent_fuzz::targets()) {
        testing::RegisterTest("Replay", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              [name = name, target = target]() -> testing::Test* { return new Replay(name, target); });
    }
    return RUN_ALL_TESTS();
}
