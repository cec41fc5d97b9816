#pragma once

#include "common/services/audit_trail.h"
#include "common/services/globals.h"
#include "platform/clock.h"
#include "platform/suite_files.h"
#include "tests/support/test_support.h"

#include <QByteArray>

#include <cstring>

namespace tavro::test {

// The sample school of 2026 as the data paths point at it, worked on by user ANNA.
class school_test : public suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        make_school();
        use_sample_school_paths(2026, QStringLiteral("10"));
        m_saved_user = qgetenv("USER");
        set_user("ANNA");
        reset_audit_buffer();
        set_fixed_today(QDate(2026, 3, 9));
    }
    void TearDown() override
    {
        qputenv("USER", m_saved_user);
        suite_test::TearDown();
    }

    static void set_user(const char* name) { qputenv("USER", name); }


    // A field of a stored record: the bytes at the offset, as the file holds them.
    static QByteArray field(const QByteArray& file, qsizetype offset, qsizetype size)
    {
        return file.mid(offset, size);
    }
    static QByteArray padded(const QByteArray& text, qsizetype size)
    {
        return text + QByteArray(size - text.size(), ' ');
    }
    static double double_at(const QByteArray& file, qsizetype offset)
    {
        double d = 0;
        std::memcpy(&d, file.constData() + offset, sizeof d);
        return d;
    }
    static qint16 int16_at(const QByteArray& file, qsizetype offset)
    {
        qint16 n = 0;
        std::memcpy(&n, file.constData() + offset, sizeof n);
        return n;
    }

private:
    QByteArray m_saved_user;
};

} // namespace tavro::test
