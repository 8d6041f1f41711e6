#pragma once
// The toolkit running for a whole test program: windows, menus, device contexts and pictures
// all need it, and it starts once per process.

#include "platform/WinApp.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace test_support {

class Toolkit : public ::testing::Environment
{
public:
    // Whether the toolkit ends, with the helpers it started, before the program does.
    enum class AtEnd
    {
        Stop,
        KeepRunning
    };

    // `program` is the name the toolkit sees as the program's first argument.
    explicit Toolkit(std::string program, AtEnd atEnd = AtEnd::Stop)
        : m_program(std::move(program)), m_atEnd(atEnd)
    {}

    void SetUp() override
    {
        char* argv[] = {m_program.data(), nullptr};
        ASSERT_TRUE(AfxWinInit(1, argv));
    }
    void TearDown() override
    {
        if (m_atEnd == AtEnd::Stop) {
            AfxWinTerm();
        }
    }

private:
    std::string m_program;
    AtEnd m_atEnd = AtEnd::Stop;
};

} // namespace test_support
