#pragma once

#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/value.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tavro {

// Readable failures for the value types.
inline void PrintTo(const value& v, std::ostream* os)
{
    const auto text = v.text();
    *os << "kind " << static_cast<int>(v.type()) << " \"" << (text ? text->toStdString() : "<null>") << '"';
}

inline void PrintTo(const date_value& d, std::ostream* os)
{
    *os << d.days << " (" << date_value_text(d.days).toStdString() << ')';
}

} // namespace tavro

namespace tavro::test {

// Program-wide values and the clock as at start, before and after each test.
class services_test : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

private:
    static void reset()
    {
        reset_program_globals();
        set_fixed_today(QDate());
    }
};

} // namespace tavro::test
