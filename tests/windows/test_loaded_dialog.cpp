#include "common/windows/loaded_dialog.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace tavro::test {

namespace {

// An options dialog that several forms share: the user's choice is set on it after its load.
class shared_options : public QDialog {
public:
    void Form_Load() {}
    QString choice;
};

// Each form meets the shared dialog as its own: its choice kept from one showing to the next,
// never the choice another form (open, or closed since) left in it.
TEST(LoadedDialog, ASharedDialogIsFilledForTheFormThatOpensIt)
{
    auto first = std::make_unique<QWidget>();
    auto second = std::make_unique<QWidget>();
    shared_options& for_first = loaded_options_for<shared_options>(*first);
    for_first.choice = QStringLiteral("GRADE 11");
    EXPECT_EQ(&loaded_options_for<shared_options>(*first), &for_first) << "the form's next showing";
    EXPECT_EQ(for_first.choice, "GRADE 11");

    const QPointer<shared_options> left = &for_first;
    shared_options& for_second = loaded_options_for<shared_options>(*second);
    EXPECT_TRUE(left.isNull()) << "another form's dialog is loaded anew";
    EXPECT_TRUE(for_second.choice.isEmpty());
    for_second.choice = QStringLiteral("GRADE 12");
    EXPECT_TRUE(loaded_options_for<shared_options>(*first).choice.isEmpty());

    // A form that closed leaves nothing for the next one, whatever address that one gets.
    loaded_options_for<shared_options>(*second).choice = QStringLiteral("GRADE 12");
    second.reset();
    auto third = std::make_unique<QWidget>();
    EXPECT_TRUE(loaded_options_for<shared_options>(*third).choice.isEmpty());

    // A copy loaded by no form (a routine's or a test's) is the first opener's.
    unload_options<shared_options>();
    loaded_options<shared_options>().choice = QStringLiteral("SET BEFORE");
    EXPECT_EQ(loaded_options_for<shared_options>(*third).choice, "SET BEFORE");
    unload_options<shared_options>();
}

} // namespace

} // namespace tavro::test
