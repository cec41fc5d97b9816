#pragma once

#include "tests/support/test_support.h"

namespace tavro::test {

// A window that would drop typed work asks once, Yes/No/Cancel with No the default, in the
// words given; with nothing asked, no dialog showed at all. Call it within
// ASSERT_NO_FATAL_FAILURE: a count other than one ends the test there.
inline void expect_save_question(bool asked, const char* text)
{
    if (!asked) {
        EXPECT_TRUE(dialogs().calls().empty());
        return;
    }
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_EQ(dialogs().calls()[0].buttons, dialog_buttons::yes_no_cancel);
    EXPECT_EQ(dialogs().calls()[0].default_answer, dialog_answer::no);
    EXPECT_EQ(dialogs().texts()[0], text);
}

} // namespace tavro::test
