#pragma once
// Helpers of the archive targets: a loading archive over the fuzzer's bytes,
// the bytes a storing archive writes, and small values taken from the front
// of the input.

#include "fuzz/fuzz_target.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "tests/model/archive_outils.h"

#include <cstdlib>
#include <cstring>

namespace zent_fuzz {

// Reads values from the front of the input; zeros once it is used up.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    template <typename T>
    T take()
    {
        T v{};
        if (m_size >= sizeof v) {
            std::memcpy(&v, m_data, sizeof v);
            m_data += sizeof v;
            m_size -= sizeof v;
        } else {
            m_size = 0;
        }
        return v;
    }
    Bytes rest() const { return Bytes(m_data, m_data + m_size); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

template <typename Fn>
Bytes stored(Fn write)
{
    return ::ecrit(write);
}

// Loads with `read`; false when the reader gave the archive's or a file's
// error (what a damaged file must give).
template <typename Fn>
bool loaded(const Bytes& bytes, Fn read)
{
    try {
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        read(ar);
        return true;
    } catch (const CException&) {
        return false;
    }
}

// What a reader read must store, read back and store again to the same
// bytes: write(ar, value) stores, read(ar, value) loads into a fresh T.
template <typename T, typename Write, typename Read>
void check_round_trip(const T& value, Write write, Read read)
{
    const Bytes first = stored([&](CArchive& ar) { write(ar, value); });
    T again;
    if (!loaded(first, [&](CArchive& ar) { read(ar, again); }))
        std::abort();
    if (stored([&](CArchive& ar) { write(ar, again); }) != first)
        std::abort();
}

template <typename T>
Bytes with_header(const T& header, const Bytes& body)
{
    const auto* debut = reinterpret_cast<const std::uint8_t*>(&header);
    Bytes out(debut, debut + sizeof header);
    out.resize(sizeof header + body.size());
    if (!body.empty())
        std::memcpy(out.data() + sizeof header, body.data(), body.size());
    return out;
}

}  // namespace zent_fuzz
