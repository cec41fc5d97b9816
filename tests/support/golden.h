#pragma once

#include <QString>

#include <gtest/gtest.h>

namespace tavro::test {

// Compares a print-out's recording (or any text) with a committed golden file below
// tests/fixtures, showing a unified diff on mismatch. With TAVRO_UPDATE_GOLDENS=1 in the
// environment the golden file is rewritten instead, for review in the diff.
::testing::AssertionResult matches_golden(const QString& actual, const QString& fixture_relative);

} // namespace tavro::test
