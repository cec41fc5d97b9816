/*
 * Checks that a learner's preferred name is the stored one, trimmed, or else the first word of the
 * given names, which is then stored. It is tested on the current row of the learner table and on
 * the current record of the removed learners' random file, where the new name is written back in
 * place.
 */
#include "tests/records/records_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/records/learner_preferred_name.h"
#include "common/records/removed_learner_record.h"
#include "common/records/store_learner_record.h"
#include "common/services/field_helpers.h"

namespace tavro::test {

namespace {

class PreferredNames : public records_test {
protected:
    void SetUp() override
    {
        records_test::SetUp();
        // The order of these rows is that of the cases in the first test, which steps through both
        // together.
        write_learners({
            {{"PD_NAME", "  JAN PIETER"}},
            {{"PD_NAME", "ANNA-MARIE SUSAN"}},
            {{"PD_NAME", "SIPHO"}},
            {{"PD_NAME", "PIETER"}, {"PX_NOEMNM", "  PIET "}},
            {{"PD_NAME", ""}},
        });
    }
    QString stored_preferred_name() const
    {
        return field_text(ppl_dta.recordset().field(QStringLiteral("PX_NOEMNM")));
    }
};

TEST_F(PreferredNames, FirstWordOfTheNamesIsStoredInTheRow)
{
    open_learners();
    struct name_case {
        const char* expected;
        const char* stored;
    };
    // A hyphen does not end a word, so ANNA-MARIE stays whole. A name already stored is returned
    // trimmed as PIET, but the row keeps its leading blanks, which shows that it was not written
    // again.
    const name_case cases[] = {
        {"JAN", "JAN"}, {"ANNA-MARIE", "ANNA-MARIE"}, {"SIPHO", "SIPHO"}, {"PIET", "  PIET"}, {"", ""}};
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(preferred_name_from_names(ppl_dta), QString::fromLatin1(c.expected));
        EXPECT_EQ(stored_preferred_name(), QString::fromLatin1(c.stored));
        ppl_dta.recordset().move_next();
    }
}

TEST_F(PreferredNames, RuvavoDerivesTheNameWithoutStoringIt)
{
    run_as(QStringLiteral("TAVRO-RUVAVO"));
    open_learners();
    EXPECT_EQ(preferred_name_from_names(ppl_dta), "JAN");
    EXPECT_EQ(stored_preferred_name(), "");
}

TEST_F(PreferredNames, RemovedRecordGetsTheNameWrittenBackInPlace)
{
    auto record = [](const QString& names, const QString& preferred) {
        auto r = zeroed_record<removed_learner_record>();
        r.PD_NAME.set(names);
        r.PX_NOEMNM.set(preferred);
        return record_bytes(r);
    };
    const QString file = in(grade_folder(), QStringLiteral("Ppl_del_random.txt"));
    write(file, record(QStringLiteral("SUSAN"), QStringLiteral(" SUS ")) +
                    record(QStringLiteral("ANNA MARIE"), QString()));
    open_data_files(QStringLiteral("PPLDEL"), grade_folder());

    // preferred_name_in_record takes no argument: it works on the record that this read made
    // current.
    ASSERT_TRUE(keys::PPLDEL.read(1));
    const QByteArray before = file_bytes(file);
    EXPECT_EQ(preferred_name_in_record(), "SUS");
    EXPECT_EQ(file_bytes(file), before) << "a stored preferred name is not written";

    ASSERT_TRUE(keys::PPLDEL.read(2));
    EXPECT_EQ(preferred_name_in_record(), "ANNA");
    // The second record starts at byte 1224, the length of one record, and its preferred name
    // stands 798 bytes further on, filled with blanks to 30.
    EXPECT_EQ(file_bytes(file).mid(1224 + 798, 30), QByteArray("ANNA").leftJustified(30));
    EXPECT_EQ(file_bytes(file).left(1224), before.left(1224));

    close_data_file(keys::PPLDEL.file_number);
    // Emptied so that the name must be derived and written; a stored name would be returned
    // without any write to the closed file.
    keys::PPLDEL.record.PX_NOEMNM.set(QString());
    EXPECT_THROW(preferred_name_in_record(), learner_file_error) << "the file is not open";
}

} // namespace

} // namespace tavro::test
