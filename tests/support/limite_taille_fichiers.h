#pragma once
// A full disk for the files of this process: while it lives no file grows
// past `octets`; the system refuses such a write (EFBIG, its signal
// ignored) as a full disk would.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

class LimiteTailleFichiers {
public:
    explicit LimiteTailleFichiers(rlim_t octets) : m_signal(std::signal(SIGXFSZ, SIG_IGN))
    {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &m_avant), 0);
        rlimit limite = m_avant;
        limite.rlim_cur = octets;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    }
    ~LimiteTailleFichiers()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_avant);
        std::signal(SIGXFSZ, m_signal);
    }
    LimiteTailleFichiers(const LimiteTailleFichiers&) = delete;
    LimiteTailleFichiers& operator=(const LimiteTailleFichiers&) = delete;

private:
    void (*m_signal)(int);
    rlimit m_avant{};
};
