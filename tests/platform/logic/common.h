#pragma once

#include "core/cvar.h"
#include "core/system.h"
#include "tests/platform/support/fixture.h"
#include "tests/platform/support/machine.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// Replaces the window, if there is one, and returns what the start printed.
inline std::string restartGL()
{
    GLimp_TearDown();
    return printsOf(GLimp_Init);
}
