#pragma once

#include "common/windows/check_list_box.h"
#include "tests/backup/backup_test.h"

#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTest>

namespace tavro::test {

// The backup window opened on the sample school, with C:\BACKUP made, driven as its user drives
// it: option buttons, list rows and the Continue button clicked.
class runs_test : public backup_test {
protected:
    void SetUp() override
    {
        backup_test::SetUp();
        ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("BACKUP"))));
        before_opening();
        w = open_main_window();
        ASSERT_NE(w, nullptr);
    }

    // What a test changes on the workstation before the program starts.
    virtual void before_opening() {}

    void choose(int option) { QTest::mouseClick(w->opsie_lys[std::size_t(option)], Qt::LeftButton); }

    void click_row(QListWidget* list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    void press_continue(Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(w->data_ok, button);
        QTest::mouseRelease(w->data_ok, button);
    }

    // Every file below a host folder by its relative name, with its bytes.
    QMap<QString, QByteArray> tree(const QString& relative) const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(host(relative), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            files.insert(QDir(host(relative)).relativeFilePath(path), f.readAll());
        }
        return files;
    }

    // A learner backup of 2026 into C:\BACKUP.
    void back_up_learners()
    {
        choose(0);
        w->datapad_regs->setText(QStringLiteral("C:\\BACKUP"));
        click_row(w->data_lys[0], 0);
        press_continue();
    }

    backup::backup_mnu* w = nullptr;
};

} // namespace tavro::test
