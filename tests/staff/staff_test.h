#pragma once

#include "common/records/staff_general_record.h"
#include "common/records/staff_records.h"
#include "tests/support/test_support.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace tavro::test {

// The sample school of 2026 with its staff folder, the globals pointed at it, TAVRO-RUVAVO's
// mode set, the staff globals cleared and no window set behind the browser's buttons.
class staff_test : public suite_test {
protected:
    void SetUp() override;
    void TearDown() override;
    static void clear_general_details_openers();

public:
    static QString staff_folder() { return QStringLiteral("C:\\KORVANDIS\\STAFF\\P2026"); }
    static QString staff_file(const QString& name);
    static QByteArray staff_bytes(const QString& name) { return file_bytes(staff_file(name)); }

    // A blank general record with the fields the staff lists show.
    static staff_general_record member(const QString& post, const QString& surname,
                                       const QString& names = QStringLiteral("JOHN"),
                                       const QString& title = QStringLiteral("MR"),
                                       const QString& class_name = QStringLiteral("10A"));
    // Replaces the staff folder's general file with these records.
    static void write_general_file(const std::vector<staff_general_record>& records);
    // Record n (from 1) of a general file's bytes.
    static staff_general_record general_record(const QByteArray& file, int n);
    static std::vector<staff_general_record> general_records(const QByteArray& file);
    static void write_staff_file(const QString& name, const QByteArray& bytes);
    // Blank records of a file keyed on the post number (its first five bytes), one a post.
    static QByteArray keyed_records(int record_length, const QStringList& posts);
    // The post numbers of a file keyed on them, in file order.
    static QStringList posts_of(const QString& name, int record_length);
    // A record of the staff folder's LURITS file.
    static QByteArray lurits_record(const char* id_number, const char* lurits_number);
    // A lock entry of another user in the general folder's lock file.
    static void add_lock_entry(const QString& user, const QString& type, const QString& identification);
    // The main menu's default passwords, hashed cheaply so that loading the menu is quick.
    void write_default_passwords() const;
};

std::int16_t int16_at(const QByteArray& bytes, qsizetype at);
double double_at(const QByteArray& bytes, qsizetype at);

} // namespace tavro::test
