#pragma once
// What the picture tests share: the toolkit running for the whole program, and a canvas of
// their own to draw into and read back.

#include "Canvas.h"
#include "Toolkit.h"

namespace picture_test {

// Device contexts, icons and image lists need the toolkit running; one start for the program.
class Toolkit : public test_support::Toolkit
{
public:
    Toolkit() : test_support::Toolkit("kiv_picture_test", AtEnd::KeepRunning) {}
};

using test_support::Canvas;

} // namespace picture_test
