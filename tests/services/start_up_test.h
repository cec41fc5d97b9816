#pragma once

#include "common/services/desktop_environment.h"
#include "platform/running_programs.h"
#include "tests/support/test_support.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavro::test {

// A suite test (its desktop folder and registry of running programs lie inside its own root)
// whose desktop folder exists, with helpers for host files and installed programs.
class start_up_test : public suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        ASSERT_TRUE(QDir().mkpath(host("Desktop")));
    }

    void TearDown() override
    {
        unregister_running_program();
        set_os_release_file(QString());
        suite_test::TearDown();
    }

    void write_host(const QString& relative, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(host(relative)).absolutePath()));
        QFile file(host(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // An installed program: the executable "X" that stands for the program file "X.EXE".
    void install_program(const QString& relative)
    {
        write_host(relative, "#!/bin/sh\n");
        QFile::setPermissions(host(relative), QFile::permissions(host(relative)) | QFileDevice::ExeOwner);
    }

    QByteArray read_host(const QString& relative) const
    {
        QFile file(host(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool host_exists(const QString& relative) const { return QFileInfo::exists(host(relative)); }
};

} // namespace tavro::test
