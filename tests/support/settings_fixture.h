// The program's start as far as its settings go, in a home of its own:
// its resources, the section name WinMain loads, and the strings the
// saver window's creation loads. No platform and no screen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_home.h"

namespace testsupport {

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // Writes control.ini as the saver's own section with these lines.
    void WriteSection(const std::string &lines) const;

    TempHome home;
};

}  // namespace testsupport
