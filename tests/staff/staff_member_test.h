/*
 * Prepares one well-filled staff member and drives the detail windows that show it. SetUp rewrites
 * record 1 of the sample general file, open_member then loads a record through the shared key
 * files into the fixture's fields, and shown_page and on_page put windows on screen for checking.
 * A test has to create details itself before it calls on_page.
 */
#pragma once

#include "tests/staff/staff_test.h"

#include "common/records/staff_files.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/value.h"
#include "ruvavo/staff/opened_staff_records.h"
#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/staff_globals.h"
#include "ruvavo/staff/staff_list_fill.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace tavro::test {

inline const QStringList staff_file_names = {"prs_alg_random.txt", "prs_add_random.txt", "prs_vak_random.txt",
                                      "lurits_random.txt"};

// Reads the files afresh on each call, so maps taken before and after an action can be compared.
inline std::map<QString, QByteArray> staff_files()
{
    std::map<QString, QByteArray> bytes;
    for (const QString& name : staff_file_names)
        bytes[name] = staff_test::staff_bytes(name);
    return bytes;
}

// The sample school with John Smith (record 1) and the details the pages show.
class staff_member_test : public staff_test {
protected:
    void SetUp() override
    {
        staff_test::SetUp();
        ui_language_afrikaans = false;
        // The whole file is read and written back, so the other sample records stay as they were.
        auto records = general_records(staff_bytes(QStringLiteral("prs_alg_random.txt")));
        auto& smith = records[0];
        smith.post_number.set(u"12");
        smith.title.set(u"MR");
        smith.first_names.set(u"JOHN PETER");
        smith.surname.set(u"SMITH");
        smith.postal_address_1.set(u"PO BOX 5");
        smith.home_address_1.set(u"5 OAK STREET");
        smith.home_address_2.set(u"PARKTOWN");
        smith.postal_code.set(u"2193");
        // The phone numbers differ in shape on purpose of coverage: complete brackets, a short
        // number, a missing opening bracket, empty brackets and no brackets.
        smith.home_phone.set(u"(012)3456789");
        smith.work_phone.set(u"(012) 345");
        smith.cell_phone.set(u"012)345");
        smith.other_phone.set(u"()345");
        smith.spouse_home_phone.set(u"0123456789");
        smith.child_names[1].set(u"PIETER");
        smith.child_birth_dates.set(1, 0);
        smith.bank_name.set(u"FIRST BANK");
        smith.salary = 0;
        smith.tax_amount = 12345;
        smith.contract_mark.set(u"Y");
        smith.school_appointment_date = serial_of_date(QDate(2010, 1, 15));
        smith.appointment_institution[1].set(u"HOERSKOOL NOORD");
        smith.appointment_post_type[1].set(u"EDUCATOR");
        smith.appointment_tenure[1].set(u"P");
        smith.appointment_date.set(1, serial_of_date(QDate(2005, 2, 1)));
        write_general_file(records);
    }

    void TearDown() override
    {
        // The window goes before the base class takes down the school; left to the destructor, it
        // would outlive that step.
        details.reset();
        staff_test::TearDown();
    }

    // Member n as the browser opens it.
    opened_staff_records& open_member(int n)
    {
        // The order matters: read_staff_member needs this index, and also the post number that
        // PRSALG.read(n) leaves in the shared record. The reference returned is to the fixture's
        // own member, so the next call overwrites it.
        prs_add = open_staff_browser_files();
        list = fill_staff_list();
        EXPECT_TRUE(keys::PRSALG.read(n));
        auto read = read_staff_member(n, keys::PRSALG.record.post_number.get(), prs_add);
        EXPECT_TRUE(read.has_value());
        member = *read;
        complete_staff_member(member);
        selected_staff_post_number = member.general.post_number.get();
        return member;
    }

    template <typename Page> std::unique_ptr<Page> shown_page(Page* page)
    {
        std::unique_ptr<Page> owned(page);
        owned->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(owned.get()));
        // Where the keys go is judged in the active window; on a real display it comes later.
        EXPECT_TRUE(QTest::qWaitForWindowActive(owned.get()));
        return owned;
    }

    // Presses page button n of the general details and hands the page to the check.
    void on_page(int n, const std::function<void(QDialog*)>& check)
    {
        bool seen = false;
        // Queued before the click, because a page run modally keeps mouseClick from returning; the
        // timer then fires in the page's own event loop. The check has to close such a page. A
        // failed ASSERT leaves only this lambda, and seen stays false.
        QTimer::singleShot(0, [&] {
            auto* page = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(page);
            seen = true;
            check(page);
        });
        QTest::mouseClick(details->alg_opsies[static_cast<std::size_t>(n)], Qt::LeftButton);
        EXPECT_TRUE(seen) << "page " << n;
    }

    staff_additional_index prs_add;
    staff_list list;
    opened_staff_records member;
    std::unique_ptr<sk411_inlees> details;
};

} // namespace tavro::test
