/*
 * Pins the byte layout of the school record. One test fills members of a zeroed record and
 * compares its raw bytes at fixed offsets; the other reads a sample file first as bytes and then
 * through the key that opens it. Both expect 1119 bytes and GP at offset 239, so a member that
 * moved would show in memory and on disk.
 */
#include "tests/datafiles/datafiles_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/school_record.h"
#include "common/services/globals.h"

namespace tavro::test {

namespace {

class RecordLayouts : public datafiles_test {};

TEST_F(RecordLayouts, SchoolRecordMembersLieAtTheirOffsets)
{
    auto record = zeroed_record<school_record>();
    record.SD_SKOOL.set(QStringLiteral("HOëRSKOOL"));
    record.SD_ADRES1.set(QStringLiteral("POSBUS 1"));
    // One letter more than the member holds: the second test reads it back as two, and GPX must
    // leave just GP at 239.
    record.SD_PROV.set(QStringLiteral("GPX"));
    record.SD_ST[1].set(QStringLiteral("8"));
    record.SD_NME[20].set(QStringLiteral("G12"));
    record.SD_DISTRIK.set(QStringLiteral("TSHWANE"));
    record.SD_EMAIL.set(QStringLiteral("a@b"));
    record.SD_WYK.set(QStringLiteral("700123456"));
    record.SX_HOOF.set(QStringLiteral("MNR X"));
    record.SX_EXPRESS = -1;
    record.SD_FOON_K.set(QStringLiteral("012"));
    record.SX_TTL_HF.set(QStringLiteral("DR"));
    record.SX_VRL_HF.set(QStringLiteral("AB"));
    // Eighteen digits for the member that ends the record: 1104 + 15 = 1119, so the first fifteen
    // are expected and the rest is cut.
    record.SX_SNR_HF.set(QStringLiteral("123456789012345678"));
    const QByteArray b = record_bytes(record);
    ASSERT_EQ(b.size(), 1119);

    struct at {
        int offset;
        QByteArray bytes;
    };
    // Entries of three bytes count from 0, so SD_NME[20] lies at 350 + 20 * 3 = 410. The NULs at
    // 245 lie just before SD_ST[1] at 248 and show that setting it touched nothing in front.
    const at expected[] = {
        {0, QByteArray("HO\xebRSKOOL") + QByteArray(41, ' ')},
        {115, QByteArray("POSBUS 1") + QByteArray(22, ' ')},
        {239, "GP"},
        {245, QByteArray(3, '\0')},
        {248, "8  "},
        {350 + 60, "G12"},
        {421, QByteArray("TSHWANE") + QByteArray(18, ' ')},
        {457, "a@b "},
        {538, QByteArray("700123456") + QByteArray(16, ' ')},
        {564, "MNR X "},
        {978, QByteArray("\xff\xff", 2)},
        {1059, "012  "},
        {1069, "DR   "},
        {1074, "AB   "},
        {1104, "123456789012345"},
    };
    for (const at& e : expected) {
        SCOPED_TRACE(e.offset);
        EXPECT_EQ(b.mid(e.offset, e.bytes.size()), e.bytes);
    }
}

TEST_F(RecordLayouts, SampleSchoolIsReadThroughTheLayout)
{
    const QByteArray b = file_bytes(in(general(), QStringLiteral("skl_dta_random.txt")));
    ASSERT_EQ(b.size(), 1119);
    EXPECT_EQ(b.mid(239, 2), "GP");
    EXPECT_EQ(b.mid(538, 10), "500123456 ");
    open_data_files(QStringLiteral("SKL"), school_record_folder);
    EXPECT_EQ(keys::SKL.record.SD_PROV.get(), QStringLiteral("GP"));
    EXPECT_EQ(keys::SKL.record.SD_SKOOL.get().trimmed(), QStringLiteral("HOëRSKOOL KORVANDIS"));
}

} // namespace

} // namespace tavro::test
