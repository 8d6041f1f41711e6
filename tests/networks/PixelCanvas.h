#pragma once
// What the picture tests share: the toolkit running for the whole program, and a canvas of
// their own to draw into and read back.

#include "Canvas.h"

#include "platform/WinApp.h"

#include <gtest/gtest.h>

namespace picture_test {

// Device contexts, icons and image lists need the toolkit running; one start for the program.
class Toolkit : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static char name[] = "kiv_picture_test";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(AfxWinInit(1, argv));
    }
};

using test_support::Canvas;

} // namespace picture_test
