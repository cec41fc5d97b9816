#pragma once

#include "common/printing/print_state.h"
#include "platform/printer/printer.h"
#include "platform/printer/recording_device.h"
#include "tests/support/golden.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace tavro::test {

// A print job's world: a fixed day and time, a school, the program TAVRO-RUVAVO, English, and
// the recording printer of every test.
class print_test : public ::testing::Test {
protected:
    void SetUp() override;

    // Prints on a page of 11 by 11 inches instead: 132 columns by 66 lines.
    void use_66_line_page();
    // What the printer recorded.
    QString recording() const;

    printer& p = current_printer();
    std::shared_ptr<recording_device> device_66;
};

} // namespace tavro::test
