/*
 * Writes the two files a mail test starts from: the school's account, through the shared record of
 * its data file, and the mail settings, as a row of one-item records.
 */
#include "tests/support/school_mail.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/mail_sender.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"

#include <gtest/gtest.h>

namespace tavro::test {

void write_school_mail_account(const QString& folder, const QString& password)
{
    open_data_files(QStringLiteral("SKLEPOS"), folder);
    school_mail_record& r = keys::SKLEPOS.record;
    r.SE_EMAIL_SERVER[1].set(u"GMAIL");
    r.SE_EMAIL_USERNAME[1].set(u"office@korvandis.test");
    r.SE_EMAIL_PASSWORD[1].set(password);
    r.SE_EMAIL_SELECTED = 0;
    // A failed write does not end the function, so the file is still closed.
    EXPECT_TRUE(keys::SKLEPOS.write(1));
    close_data_file(keys::SKLEPOS.file_number);
}

void write_mail_settings(int port, const QString& copies, const QString& certificate, const QString& security)
{
    settings_writer w;
    // The order is fixed, and an empty item still takes its record, so those after it keep their
    // place.
    for (const QString& item : {QStringLiteral("127.0.0.1"), QString::number(port),
                                QStringLiteral("support@tavro.test"), copies, certificate, security})
        w.write_record({item});
    EXPECT_TRUE(write_file(mail_settings_file(), w.bytes()));
}

} // namespace tavro::test
