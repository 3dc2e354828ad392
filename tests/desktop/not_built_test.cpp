// Stands in for the desktop tests when the desktop back end was not built.
#ifndef ZF_HAVE_DESKTOP
#include <gtest/gtest.h>

TEST(Desktop, NotBuilt) {
    GTEST_SKIP() << "the desktop back end was not built (GLFW, libepoxy, OpenAL or stb missing; "
                    "run scripts/setup)";
}
#endif
