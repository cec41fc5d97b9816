#include "tests/setup/setup_test.h"

#include <QPushButton>
#include <QTest>

using namespace tavro;

namespace {

using PathLock = test::setup_test;

const QString system_password = QStringLiteral("$lanket$ow");

QColor button_colour(const QPushButton* button)
{
    return button->palette().color(QPalette::Button);
}

} // namespace

TEST_F(PathLock, RightPasswordFlipsTheStoredValue)
{
    setup::netwerk_data_gidse* w = open_window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(button_colour(w->lock_unlock), QColor(192, 192, 192));

    struct lock_case {
        const char* label;
        QByteArray before; // empty: no file
        QByteArray after;
        QColor colour;
    } cases[] = {
        {"no file: locked", {}, "-1 \r\n", QColor(255, 0, 0)},
        {"locked number: unlocked", "-1 \r\n", " 0 \r\n", QColor(0, 255, 0)},
        {"unlocked number: locked", " 0 \r\n", "-1 \r\n", QColor(255, 0, 0)},
        {"False as TAVRO-RUVAVO writes it", "False\r\n", "True\r\n", QColor(255, 0, 0)},
        {"True", "True\r\n", "False\r\n", QColor(0, 255, 0)},
        {"empty value", "\r\n", "-1 \r\n", QColor(255, 0, 0)},
    };
    for (const lock_case& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(host(settings("networklock.txt")));
        if (!c.before.isEmpty())
            write_host(settings("networklock.txt"), c.before);
        test::dialogs().answer_text(system_password);
        QTest::mouseClick(w->lock_unlock, Qt::LeftButton);
        EXPECT_EQ(read_host(settings("networklock.txt")), c.after);
        EXPECT_EQ(button_colour(w->lock_unlock), c.colour);
    }
    EXPECT_EQ(test::dialogs().calls().back().text, "SYSTEM PASSWORD");
}

TEST_F(PathLock, WrongOrPaddedPasswordChangesNothing)
{
    setup::netwerk_data_gidse* w = open_window();
    ASSERT_NE(w, nullptr);
    write_host(settings("networklock.txt"), " 0 \r\n");
    for (const QString& answer :
         {QStringLiteral(" ") + system_password, system_password + QStringLiteral(" "),
          QStringLiteral("$LANKET$OW"), QStringLiteral("   ")}) {
        test::dialogs().answer_text(answer);
        QTest::mouseClick(w->lock_unlock, Qt::LeftButton);
    }
    test::dialogs().answer_cancel();
    QTest::mouseClick(w->lock_unlock, Qt::LeftButton);
    EXPECT_EQ(read_host(settings("networklock.txt")), " 0 \r\n");
    EXPECT_EQ(button_colour(w->lock_unlock), QColor(192, 192, 192));
}
