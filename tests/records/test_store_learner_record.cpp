/*
 * Checks how store_learner_record puts the current learner row into the file of removed learners,
 * which holds fixed-size records of 1224 bytes. Each test writes learner rows, opens them as
 * ppl_dta, stores, and then looks at the raw bytes of the file, the fields of the row, or both.
 * Storing into an empty file adds a record, while a number already there is overwritten in place.
 * The row is blanked afterwards, except under TAVRO-RUVAVO or when the write fails. Prepared files
 * have to be written before they are opened, and open_removed has to run before a store can
 * succeed.
 */
#include "tests/records/records_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/records/removed_learner_record.h"
#include "common/records/store_learner_record.h"
#include "common/services/field_helpers.h"

#include <QDate>

#include <cstring>

namespace tavro::test {

namespace {

class StoreLearnerRecord : public records_test {
protected:
    static QString removed_file() { return in(grade_folder(), QStringLiteral("Ppl_del_random.txt")); }

    static QByteArray removed(const QString& surname, float number, const QString& spare = QString())
    {
        auto r = zeroed_record<removed_learner_record>();
        r.PD_VAN.set(surname);
        r.PD_T_NR = number;
        r.spare_text_1.set(spare);
        return record_bytes(r);
    }
    // Kept apart from open_learners so that a test can store while this file is closed.
    void open_removed() { open_data_files(QStringLiteral("PPLDEL"), grade_folder()); }
    QString row_text(const char* field) const
    {
        return field_text(ppl_dta.recordset().field(QLatin1String(field)));
    }

    // Copies the value out with memcpy because fields lie at offsets that do not suit their types,
    // such as the 16-bit ones at 887 and 889. Nothing checks the range: offset + sizeof(T) must
    // lie within the bytes.
    template <typename T> static T at(const QByteArray& bytes, int offset)
    {
        T x;
        std::memcpy(&x, bytes.constData() + offset, sizeof x);
        return x;
    }
};

TEST_F(StoreLearnerRecord, WritesTheRowAtTheRecordsOffsetsAndBlanksIt)
{
    // 29 characters, so the 30-byte field ends in one blank.
    const QString surname = QStringLiteral("VAN DER WESTHUIZEN-OOSTHUIZEN");
    // 120 characters for a 100-byte field: the 60 a's and the first 40 b's remain.
    const QString remark = QString(60, u'a') + QString(60, u'b');
    write_learners({{{"PD_VAN", surname},
                     {"PD_NAME", "PIETER JAN"},
                     {"PD_T_NR", 12345},
                     {"PD_AKTIEF", "*"},
                     {"PD_G_DATUM", date_value{serial_of_date(QDate(2010, 3, 14))}},
                     {"PD_ID_NR", "5084087"},
                     {"PD_TAAL", "A"},
                     {"PD_MEMO", remark},
                     {"PX_NOEMNM", "PIET"},
                     {"PX_BLIND", true},
                     {"PX_KILOS", 12.5},
                     {"PX_MH_WTEL", "0123456789"}}});
    open_learners();
    open_removed();

    store_learner_record(ppl_dta);

    EXPECT_EQ(keys::PPLDEL.record_count, 1);
    EXPECT_EQ(keys::PPLDEL.current_record, 1);
    const QByteArray file = file_bytes(removed_file());
    // An ASSERT, since at() below would read past the end of a shorter file.
    ASSERT_EQ(file.size(), 1224);
    EXPECT_EQ(file.mid(0, 30), surname.toLatin1().leftJustified(30));
    EXPECT_EQ(file.mid(30, 30), QByteArray("PIETER JAN").leftJustified(30));
    EXPECT_EQ(at<float>(file, 60), 12345.0f);
    EXPECT_EQ(file.mid(122, 1), "*");
    EXPECT_EQ(at<double>(file, 124), serial_of_date(QDate(2010, 3, 14)));
    EXPECT_EQ(at<double>(file, 154), 0.0) << "an empty date is the zero date";
    EXPECT_EQ(file.mid(188, 10), QByteArray("5084087   "));
    EXPECT_EQ(file.mid(346, 1), "A");
    EXPECT_EQ(file.mid(347, 100), remark.left(100).toLatin1()) << "the remark is cut to 100 characters";
    // The remark ends at 347 + 100 = 447, so its 20 dropped characters must not spill into these
    // bytes.
    EXPECT_EQ(file.mid(447, 3), "   ");
    EXPECT_EQ(file.mid(498, 300), QByteArray(300, ' ')) << "the spare texts of a new record are blank";
    EXPECT_EQ(file.mid(798, 30), QByteArray("PIET").leftJustified(30));
    // True is stored as a 16-bit -1, and a flag the row leaves unset as 0.
    EXPECT_EQ(at<std::int16_t>(file, 887), -1);
    EXPECT_EQ(at<std::int16_t>(file, 889), 0);
    EXPECT_EQ(at<float>(file, 898), 12.5f);
    EXPECT_EQ(file.mid(1204, 20), QByteArray("0123456789").leftJustified(20));

    EXPECT_EQ(row_text("PD_VAN"), "");
    EXPECT_EQ(row_text("PD_NAME"), "");
    EXPECT_EQ(row_text("PD_AKTIEF"), "");
    EXPECT_EQ(row_text("PD_T_NR"), "0");
    EXPECT_EQ(row_text("PD_TAAL"), "A") << "only the four fields are blanked";
}

TEST_F(StoreLearnerRecord, ReplacesTheFirstRecordOfTheNumber)
{
    // Number 12345 stands at byte 1224 and again at 2448; only the first of the two may change.
    write(removed_file(), removed(QStringLiteral("OTHER"), 1) +
                              removed(QStringLiteral("FIRST"), 12345, "kept") +
                              removed(QStringLiteral("SECOND"), 12345) + removed(QStringLiteral("NONE"), 0));
    write_learners({{{"PD_VAN", "SMIT"}, {"PD_T_NR", 12345}}, {{"PD_VAN", "NUL"}, {"PD_T_NR", 0}}});
    open_learners();
    open_removed();

    store_learner_record(ppl_dta);
    // The store works on the current row, so the second learner has to be made current first.
    ppl_dta.recordset().move_next();
    store_learner_record(ppl_dta);

    EXPECT_EQ(keys::PPLDEL.record_count, 4);
    const QByteArray file = file_bytes(removed_file());
    ASSERT_EQ(file.size(), 4 * 1224);
    EXPECT_EQ(file.mid(1224, 4), "SMIT");
    EXPECT_EQ(file.mid(1224 + 498, 4), "kept") << "a replaced record keeps its spare texts";
    EXPECT_EQ(file.mid(2 * 1224, 6), "SECOND");
    EXPECT_EQ(file.mid(3 * 1224, 3), "NUL") << "number 0 replaces the record of number 0";
}

TEST_F(StoreLearnerRecord, EightDigitNumbersAreFoundAsSingles)
{
    // 12345678 is below 2^24 = 16777216, so a float holds it exactly and the comparison by number
    // still matches.
    write(removed_file(), removed(QStringLiteral("EARLIER"), 12345678));
    write_learners({{{"PD_VAN", "SMIT"}, {"PD_T_NR", 12345678}}});
    open_learners();
    open_removed();

    store_learner_record(ppl_dta);

    EXPECT_EQ(keys::PPLDEL.record_count, 1);
    EXPECT_EQ(file_bytes(removed_file()).mid(0, 4), "SMIT");
}

TEST_F(StoreLearnerRecord, RuvavoWritesTheRecordAndKeepsTheRow)
{
    run_as(QStringLiteral("TAVRO-RUVAVO"));
    write_learners({{{"PD_VAN", "SMIT"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", 77}, {"PD_AKTIEF", "*"}}});
    open_learners();
    open_removed();

    store_learner_record(ppl_dta);

    EXPECT_EQ(file_bytes(removed_file()).mid(0, 4), "SMIT");
    EXPECT_EQ(row_text("PD_VAN"), "SMIT");
    EXPECT_EQ(row_text("PD_NAME"), "ANNA");
    EXPECT_EQ(row_text("PD_AKTIEF"), "*");
    EXPECT_EQ(row_text("PD_T_NR"), "77");
}

TEST_F(StoreLearnerRecord, RowStaysWhenTheRecordCannotBeWritten)
{
    write_learners({{{"PD_VAN", "SMIT"}, {"PD_T_NR", 77}}});
    // open_removed is left out, so the write fails. Blanking has to wait for a successful write;
    // the other order would lose the learner from both places.
    open_learners();

    EXPECT_THROW(store_learner_record(ppl_dta), learner_file_error) << "the file is not open";

    EXPECT_EQ(row_text("PD_VAN"), "SMIT");
    EXPECT_EQ(row_text("PD_T_NR"), "77");
}

} // namespace

} // namespace tavro::test
