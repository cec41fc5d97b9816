#include "common/services/file_dialog.h"
#include "platform/suite_files.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

class FileDialog : public test::suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        // The dialog's settings are globals that outlive a call, so each test has to start from a
        // reset.
        reset_file_dialog();
        file_dialog_title = QStringLiteral("FOLDER ADDRESS FOR EXCEL EXPORT");
        file_dialog_file_name = QStringLiteral("Class list");
        // A start folder is used only if it exists, so this one is made for the tests that rely on
        // it.
        ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\Export")));
    }
};

TEST_F(FileDialog, ChoiceSplitsIntoFolderAndName)
{
    struct {
        const char* label;
        QString chosen;
        QString folder;
        QString name;
    } cases[] = {
        {"folder", QStringLiteral("C:\\Export\\list.xls"), QStringLiteral("C:\\Export"),
         QStringLiteral("list.xls")},
        {"drive root", QStringLiteral("C:\\list.xls"), QStringLiteral("C:"), QStringLiteral("list.xls")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::dialogs().clear();
        test::dialogs().answer_text(c.chosen);
        file_dialog();
        EXPECT_FALSE(file_dialog_cancelled);
        EXPECT_EQ(file_dialog_folder, c.folder);
        EXPECT_EQ(file_dialog_file_name, c.name);
        ASSERT_EQ(test::dialogs().calls().size(), 1u);
        // With file_dialog_open left as the reset put it, the dialog is one for saving.
        EXPECT_EQ(test::dialogs().calls()[0].kind, dialog_kind::save_file);
        EXPECT_EQ(test::dialogs().calls()[0].text, QStringLiteral("FOLDER ADDRESS FOR EXCEL EXPORT"));
    }
}

TEST_F(FileDialog, StartFolderAndFilterStayFromAnEarlierCall)
{
    // First call: a missing start folder, so the dialog's own default.
    file_dialog_folder = QStringLiteral("C:\\Missing");
    test::dialogs().answer_cancel();
    file_dialog();
    // With the folder missing, the start is the bare file name and no path is put before it.
    EXPECT_EQ(test::dialogs().calls().back().start, QStringLiteral("Class list"));
    EXPECT_TRUE(file_dialog_cancelled);
    EXPECT_EQ(file_dialog_folder, QStringLiteral("C:\\Missing")); // Cancel changes nothing else
    EXPECT_EQ(file_dialog_file_name, QStringLiteral("Class list"));

    file_dialog_folder = QStringLiteral("C:\\Export");
    // The blanks around the filter are there to be trimmed; the dialog must receive
    // "Workbooks|*.xlsx".
    file_dialog_filter = QStringLiteral(" Workbooks|*.xlsx ");
    file_dialog_open = true;
    test::dialogs().answer_text(QStringLiteral("C:\\Export\\a.xlsx"));
    file_dialog();
    EXPECT_EQ(test::dialogs().calls().back().kind, dialog_kind::open_file);
    EXPECT_EQ(test::dialogs().calls().back().start, QStringLiteral("C:\\Export\\Class list"));
    EXPECT_EQ(test::dialogs().calls().back().filter, QStringLiteral("Workbooks|*.xlsx"));

    // A blank folder and filter: the shared dialog keeps what the last call set.
    file_dialog_folder.clear();
    file_dialog_filter.clear();
    file_dialog_file_name = QStringLiteral("b.xlsx");
    test::dialogs().answer_text(QStringLiteral("C:\\Export\\b.xlsx"));
    file_dialog();
    // The new name is joined to C:\Export from the call before, although the folder global is
    // empty by now.
    EXPECT_EQ(test::dialogs().calls().back().start, QStringLiteral("C:\\Export\\b.xlsx"));
    EXPECT_EQ(test::dialogs().calls().back().filter, QStringLiteral("Workbooks|*.xlsx"));
}

TEST(PickFolder, ReturnsTheFolderWithoutTrailingBackslash)
{
    struct {
        const char* label;
        QString default_folder;
        QString chosen; // empty: Cancel
        QString start;
        QString result;
    } cases[] = {
        {"drive root", QStringLiteral("  D:\\Export  "), QStringLiteral("C:\\"), QStringLiteral("D:\\Export"),
         QStringLiteral("C:")},
        {"folder with backslash", QString(), QStringLiteral("D:\\Export\\"), QString(),
         QStringLiteral("D:\\Export")},
        {"folder", QString(), QStringLiteral("D:\\Export"), QString(), QStringLiteral("D:\\Export")},
        {"cancel", QStringLiteral("C:\\"), QString(), QStringLiteral("C:\\"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::dialogs().clear();
        if (c.chosen.isEmpty())
            test::dialogs().answer_cancel();
        else
            test::dialogs().answer_text(c.chosen);
        // The answer has to be queued by now, as the call takes it at once.
        EXPECT_EQ(pick_folder(c.default_folder, QStringLiteral("Choose a folder")), c.result);
        ASSERT_EQ(test::dialogs().calls().size(), 1u);
        EXPECT_EQ(test::dialogs().calls()[0].kind, dialog_kind::folder);
        EXPECT_EQ(test::dialogs().calls()[0].start, c.start);
    }
}

} // namespace
} // namespace tavro
