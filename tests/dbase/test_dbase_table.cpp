/*
 * Checks the dBASE III table code at the level of bytes as well as through its interface. The
 * small helpers build headers, field descriptors and memo blocks by hand, so that tables can be
 * read that this code did not write, and written ones compared byte for byte. The tests go on to
 * navigation, field conversion, damaged files, locking between programs and the undoing of a
 * change. Tests that inspect the bytes of a written table close it first by ending a scope, and
 * the fixture fixes today's date because the header stores it.
 */
#include "platform/dbase/dbase_table.h"

#include "platform/dbase/dbase_format.h"

#include "platform/clock.h"
#include "platform/file_holds.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "tests/dbase/open_probe.h"
#include "tests/support/other_workstation.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <thread>

namespace tavro {
namespace {

// Low byte first, as dBASE stores its header numbers: 194 becomes C2 00. Only values from 0 to
// 65535 survive the cut to two bytes.
QByteArray le16(int v)
{
    QByteArray b(2, '\0');
    b[0] = static_cast<char>(v & 0xFF);
    b[1] = static_cast<char>(v >> 8);
    return b;
}

// Four bytes, lowest first, used for the row count in a table and the next free block in a memo
// file: 4 becomes 04 00 00 00.
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

// A field descriptor is 32 bytes: the name from byte 0, padded with zeros, the type at 11, the
// length at 16 and the decimals at 17. The replace swaps as many bytes as the name has, so the
// size stays 32. A name may have at most 10 characters, which leaves a zero before the type.
QByteArray descriptor(const char* name, char type, int length, int decimals = 0)
{
    QByteArray d(32, '\0');
    d.replace(0, static_cast<qsizetype>(std::strlen(name)), name);
    d[11] = type;
    d[16] = static_cast<char>(length);
    d[17] = static_cast<char>(decimals);
    return d;
}

// Pads with zeros to a multiple of 512, the size of a memo block. The outer modulo keeps content
// that already fits from gaining an empty block: 512 bytes get none, 4 bytes get 508, and 603
// bytes get 421 to make two blocks.
QByteArray block(const QByteArray& content)
{
    QByteArray b = content;
    b.append(QByteArray((512 - content.size() % 512) % 512, '\0'));
    return b;
}

// The marker keeps a plain text that happens to look like a date from passing for one.
QString date_text(const value& v)
{
    return v.is_date() ? v.text_or_empty() : QStringLiteral("<not a date>");
}

class DbaseTable : public test::suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        ASSERT_TRUE(create_folder(folder));
        // This day is 7C 03 0F in a header: the year less 1900, the month and the day.
        set_fixed_today(QDate(2024, 3, 15));
    }

    QString path(const QString& name) const { return folder + u'\\' + name; }
    QByteArray bytes(const QString& name) const { return test::file_bytes(path(name)); }

    // The table returned by open is dropped at the end of that statement, so it is closed again
    // before 0 is reported and holds no lock afterwards.
    static int open_error(const QString& table_path, dbase_open_mode mode = dbase_open_mode::shared)
    {
        try {
            dbase_table::open(table_path, mode);
            return 0;
        } catch (const dbase_error& e) {
            return e.number();
        }
    }

    // A table in the layout another dBASE III program writes, with one deleted row, a
    // header one byte longer than its field list and memo pointers in both spellings.
    void write_fixture()
    {
        QByteArray dbf;
        // Version 0x83 means a dBASE III table with a memo file; 0x03 is one without.
        dbf += '\x83';
        dbf += QByteArray("\x7C\x03\x0F", 3);
        dbf += le32(3);
        // 32 bytes of header, five descriptors of 32, the 0x0D that ends the list and one spare
        // byte: 194. A reader that worked out the start of the rows from the field count would be
        // one byte short, so the stored length has to be used.
        dbf += le16(32 + 5 * 32 + 2);
        // One byte for the deletion mark and then the field widths, 38 in all. The row texts below
        // must keep exactly to it.
        dbf += le16(1 + 10 + 8 + 8 + 1 + 10);
        dbf += QByteArray(20, '\0');
        dbf += descriptor("NAAM", 'C', 10);
        dbf += descriptor("BEDRAG", 'N', 8, 2);
        dbf += descriptor("DATUM", 'D', 8);
        dbf += descriptor("AKTIEF", 'L', 1);
        dbf += descriptor("NOTA", 'M', 10);
        dbf += '\x0D';
        dbf += '\0';
        // A row starts with a blank when it is live and with an asterisk when it is deleted.
        dbf += QByteArray(" Smit         12.5020240315T         1");
        dbf += QByteArray("*Deleted       1.0020240101F          ");
        // 0xD6 is Ö in Windows-1252. The literal is split after it because b and e are hex digits
        // and would be taken into the escape. The blank number and date and the question mark must
        // read as null, and the memo pointer is padded with zeros where the first row uses blanks.
        dbf += QByteArray(" \xD6"
                          "berg                     ?0000000002");
        dbf += '\x1A';
        ASSERT_TRUE(write_file(path("fixture.dbf"), dbf));

        // Block 0 names the next free block. The first memo takes block 1 and the second, 603
        // bytes with its end marks, takes blocks 2 and 3, so 4 is free.
        QByteArray dbt = block(le32(4));
        dbt += block(QByteArray("First memo\r\nline two\x1A\x1A"));
        // Long enough to run over a block border, and ending in 0x80, the euro sign of
        // Windows-1252.
        dbt += block(QByteArray(600, 'x') + "\x80\x1A\x1A");
        ASSERT_TRUE(write_file(path("FIXTURE.DBT"), dbt));
    }

    const QString folder = QStringLiteral("C:\\DATA");
};

TEST_F(DbaseTable, ReadsATableLaidOutByAnotherProgram)
{
    write_fixture();
    const auto t = dbase_table::open(path("Fixture.dbf"), dbase_open_mode::shared);
    ASSERT_EQ(t->field_count(), 5);
    EXPECT_EQ(t->fields()[1].name, u"BEDRAG");
    EXPECT_EQ(t->fields()[1].type, 'N');
    EXPECT_EQ(t->fields()[1].length, 8);
    EXPECT_EQ(t->fields()[1].decimals, 2);
    EXPECT_EQ(t->field_index(u"nota"), 4);
    EXPECT_EQ(t->field_index(u"missing"), -1);
    // Names of every string kind, in any capitals; a Kelvin sign folds to k as Unicode has it.
    EXPECT_EQ(t->field_index(QLatin1String("bedrag")), 1);
    EXPECT_EQ(t->field_index(QUtf8StringView("Datum")), 2);
    EXPECT_EQ(t->field_index(QLatin1String("DATU")), -1);
    EXPECT_EQ(t->field_index(u"A\u212ATIEF"), 3);

    // The deleted row is not seen.
    EXPECT_EQ(t->record_count(), 2);
    EXPECT_FALSE(t->bof());
    // Character fields keep the blanks that fill them to their width.
    EXPECT_EQ(t->field(u"naam"), value(QStringLiteral("Smit      ")));
    EXPECT_EQ(t->field(u"Bedrag"), value(12.5));
    EXPECT_EQ(date_text(t->field(u"DATUM")), u"2024/03/15");
    EXPECT_EQ(t->field(3), value(true));
    EXPECT_EQ(t->field(u"nota"), value(QStringLiteral("First memo\r\nline two")));

    t->move_next();
    // Positions count from 0 over the rows that are seen: Öberg is the third row on disk, but the
    // deleted one before it is skipped.
    EXPECT_EQ(t->absolute_position(), 1);
    EXPECT_EQ(t->field(u"NAAM"), value(QStringLiteral("Öberg     ")));
    EXPECT_TRUE(t->field(u"BEDRAG").is_null());
    EXPECT_TRUE(t->field(u"DATUM").is_null());
    EXPECT_TRUE(t->field(u"AKTIEF").is_null());
    EXPECT_EQ(t->field(u"NOTA"), value(QString(600, u'x') + QChar(0x20AC)));

    t->move_next();
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->absolute_position(), -1);
}

TEST(DbaseFieldBytes, NumbersAndDatesReadTheSameInEveryStoredForm)
{
    // Whole numbers and yyyymmdd dates are read in place; every other form goes through the
    // text conversion, and both must agree.
    const auto number = [](const char* bytes, qsizetype size) {
        return dbase_format::decode_value(dbase_field::number(QStringLiteral("N"), int(size)),
                                          QByteArrayView(bytes, size));
    };
    // Zero bytes after the digits count as padding, while a blank between digits or a sign on its
    // own gives null. The 16-digit number is below 2 to the power 53, so a double holds it
    // exactly.
    const struct {
        QByteArray raw;
        std::optional<double> read;
    } numbers[] = {
        {"     123", 123},       {"-0000007", -7},   {QByteArray("12\0\0\0\0\0\0", 8), 12},
        {"  12.500", 12.5},      {"   +5   ", 5},    {"   1 2  ", std::nullopt},
        {"      - ", std::nullopt}, {"1234567890123456", 1234567890123456.0}, {"   1e3  ", 1000},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(c.raw.toStdString());
        const value v = number(c.raw.constData(), c.raw.size());
        if (c.read) {
            EXPECT_EQ(v, value(*c.read));
        } else {
            EXPECT_TRUE(v.is_null());
        }
    }
    // Minus zero equals zero in a comparison, so only the sign bit shows whether reading in place
    // kept the sign.
    const value minus_zero = number("      -0", 8);
    ASSERT_TRUE(minus_zero.number());
    EXPECT_TRUE(std::signbit(*minus_zero.number())) << "as the text conversion reads it";

    // 2023 was no leap year, so its 29 February is null and not moved to March. "2024.3.5" also
    // fills eight bytes but has separators, and seven digits with a blank are not a date.
    const struct {
        const char* raw;
        const char* text; // empty: null
    } dates[] = {{"20240315", "2024/03/15"}, {"20230229", ""}, {"00000000", ""},
                 {"2024.3.5", "2024/03/05"}, {"2024031 ", ""}};
    for (const auto& c : dates) {
        SCOPED_TRACE(c.raw);
        const value v = dbase_format::decode_value(dbase_field::date(QStringLiteral("D")), QByteArrayView(c.raw, 8));
        EXPECT_EQ(v.is_null() ? QString() : date_text(v), QString::fromLatin1(c.text));
    }
}

TEST_F(DbaseTable, WritesTheBytesOfADbaseIiiTable)
{
    // The names are given in mixed case and stored in capitals, as the expected descriptors below
    // show.
    create_dbase_table(path("plain.dbf"),
                       {dbase_field::character("Naam", 5), dbase_field::number("getal", 5, 1),
                        dbase_field::date("Dag"), dbase_field::logical("Vlag")});
    EXPECT_FALSE(file_exists(path("plain.dbt")));
    {
        const auto t = dbase_table::open(path("plain.dbf"), dbase_open_mode::exclusive);
        EXPECT_TRUE(t->bof());
        EXPECT_TRUE(t->eof());
        t->add_new();
        t->set_field(u"naam", QStringLiteral("Ab"));
        // One decimal fits the field, so 3.14 is stored as 3.1, right-aligned in five characters.
        t->set_field(u"getal", 3.14);
        t->set_field(u"dag", QStringLiteral("2024/01/02"));
        t->set_field(u"vlag", true);
        t->update();
    }

    QByteArray expected;
    expected += '\x03';
    expected += QByteArray("\x7C\x03\x0F", 3);
    expected += le32(1);
    // No spare byte here, unlike the fixture: 32 + 128 + 1 = 161.
    expected += le16(32 + 4 * 32 + 1);
    expected += le16(1 + 5 + 5 + 8 + 1);
    expected += QByteArray(20, '\0');
    expected += descriptor("NAAM", 'C', 5);
    expected += descriptor("GETAL", 'N', 5, 1);
    expected += descriptor("DAG", 'D', 8);
    expected += descriptor("VLAG", 'L', 1);
    expected += '\x0D';
    expected += QByteArray(" Ab     3.120240102T");
    expected += '\x1A';
    // Compared as spaced hex, so that a difference can be read in the failure message.
    EXPECT_EQ(bytes("plain.dbf").toHex(' '), expected.toHex(' '));
}

TEST_F(DbaseTable, ReadsBackWhatItWroteFieldByField)
{
    create_dbase_table(path("round.dbf"),
                       {dbase_field::character("PD_VAN", 20), dbase_field::number("PD_T_NR", 6),
                        dbase_field::number("BEDRAG", 9, 2), dbase_field::date("PD_G_DATUM"),
                        dbase_field::logical("PX_BLIND"), dbase_field::memo("PD_MEMO")});
    // 0x1A is the mark that ends a memo. Left inside the text it would cut the memo after 700
    // characters, so the writer has to drop it and store the 1500 letters around it.
    const QString long_memo = QString(700, u'a') + QString(u'\x1A') + QString(800, u'b');
    {
        const auto t = dbase_table::open(path("round.dbf"), dbase_open_mode::shared);
        t->add_new();
        t->set_field(u"pd_van", QStringLiteral("Pretorius"));
        t->set_field(u"pd_t_nr", std::int32_t(1234));
        t->set_field(u"bedrag", 1234.5);
        t->set_field(u"pd_g_datum", date_value{serial_of_date(QDate(2010, 2, 28))});
        t->set_field(u"px_blind", true);
        t->set_field(u"pd_memo", QStringLiteral("Eerste reël\r\nTweede € ‘x’"));
        t->update();

        t->add_new();
        t->set_field(u"PD_VAN", QStringLiteral("Ñandú\x1A é"));
        // Rounds to zero at two decimals, and is read back as 0.0 below.
        t->set_field(u"BEDRAG", -0.004);
        t->set_field(u"PX_BLIND", QStringLiteral("False"));
        t->set_field(u"PD_MEMO", long_memo);
        t->update();

        t->add_new(); // every field left empty
        t->update();
        EXPECT_EQ(t->record_count(), 3);
        // After the update the table stands on the row just added, the third.
        EXPECT_EQ(t->absolute_position(), 2);
    }

    const auto t = dbase_table::open(path("round.dbf"), dbase_open_mode::shared);
    ASSERT_EQ(t->record_count(), 3);
    EXPECT_EQ(t->field(0), value(QStringLiteral("Pretorius").leftJustified(20)));
    EXPECT_EQ(t->field(1), value(1234.0));
    EXPECT_EQ(t->field(1).text_or_empty(), u"1234");
    EXPECT_EQ(t->field(2), value(1234.5));
    EXPECT_EQ(date_text(t->field(3)), u"2010/02/28");
    EXPECT_EQ(t->field(4), value(true));
    EXPECT_EQ(t->field(5), value(QStringLiteral("Eerste reël\r\nTweede € ‘x’")));

    t->move_next();
    // The 0x1A is dropped from a character field too, and the text then filled up to 20.
    EXPECT_EQ(t->field(0), value(QStringLiteral("Ñandú é").leftJustified(20)));
    EXPECT_TRUE(t->field(1).is_null());
    EXPECT_EQ(t->field(2), value(0.0));
    EXPECT_TRUE(t->field(3).is_null());
    EXPECT_EQ(t->field(4), value(false));
    EXPECT_EQ(t->field(5), value(QString(700, u'a') + QString(800, u'b')));

    t->move_next();
    // An empty character field reads as blanks; the other kinds, left empty, read as null.
    EXPECT_EQ(t->field(0), value(QString(20, u' ')));
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE(t->field(i).is_null()) << i;

    // Version with memo, count, end byte; memo pointers right-aligned; next free block after
    // the 1 + 3 blocks written; no 0x1A inside a memo's text.
    const QByteArray dbf = bytes("round.dbf");
    // The header is 225 bytes and a row 55, so three rows and the end byte make a file of 391.
    const int header = 32 + 6 * 32 + 1;
    const int record = 1 + 20 + 6 + 9 + 8 + 1 + 10;
    EXPECT_EQ(static_cast<unsigned char>(dbf[0]), 0x83);
    EXPECT_EQ(dbf.mid(4, 4), le32(3));
    EXPECT_EQ(dbf.size(), header + 3 * record + 1);
    EXPECT_EQ(dbf.back(), '\x1A');
    EXPECT_EQ(dbf.mid(header + record - 10, 10), QByteArray("         1"));
    EXPECT_EQ(dbf.mid(header + 2 * record + 1 + 20, 6), QByteArray(6, ' '));
    const QByteArray dbt = bytes("round.dbt");
    EXPECT_EQ(dbt.left(4), le32(5));
    EXPECT_EQ(dbt.size(), 5 * 512);
    // The second memo starts at block 2, byte 1024. The first 0x1A from there comes right after
    // its 1500 characters, so none was left in the text. With two end marks it is 1502 bytes and
    // fills blocks 2 to 4.
    EXPECT_EQ(dbt.indexOf('\x1A', 1024), 1024 + 1500);
    EXPECT_EQ(dbt.mid(1024 + 1500, 2), QByteArray("\x1A\x1A"));
}

TEST_F(DbaseTable, EditsAndAppendsKeepTheOtherRowsAndTheEndByte)
{
    write_fixture();
    {
        const auto t = dbase_table::open(path("fixture.dbf"), dbase_open_mode::exclusive);
        t->move_last();
        t->edit();
        t->set_field(u"NAAM", QStringLiteral("Oberg"));
        t->set_field(u"NOTA", QStringLiteral("new memo"));
        EXPECT_EQ(t->field(u"NAAM"), value(QStringLiteral("Oberg     "))); // the edit buffer
        t->update();
        EXPECT_EQ(t->field(u"NAAM"), value(QStringLiteral("Oberg     ")));

        t->add_new();
        t->set_field(u"NAAM", QStringLiteral("New"));
        t->set_field(u"BEDRAG", 7);
        t->update();
        EXPECT_EQ(t->record_count(), 3);
        EXPECT_EQ(t->field(u"NAAM"), value(QStringLiteral("New       ")));
    }

    const QByteArray dbf = bytes("fixture.dbf");
    EXPECT_EQ(dbf.mid(1, 3), QByteArray("\x7C\x03\x0F", 3));
    EXPECT_EQ(dbf.mid(4, 4), le32(4));
    // The file holds four rows, as the header count says, because the deleted one keeps its place;
    // record_count above gives 3.
    EXPECT_EQ(dbf.size(), 194 + 4 * 38 + 1);
    EXPECT_EQ(dbf.back(), '\x1A');
    EXPECT_EQ(dbf.mid(194 + 38, 8), QByteArray("*Deleted")); // untouched, still deleted

    const auto t = dbase_table::open(path("fixture.dbf"), dbase_open_mode::shared);
    ASSERT_EQ(t->record_count(), 3);
    EXPECT_EQ(t->field(u"NOTA"), value(QStringLiteral("First memo\r\nline two")));
    t->move_next();
    EXPECT_EQ(t->field(u"NAAM"), value(QStringLiteral("Oberg     ")));
    EXPECT_EQ(t->field(u"NOTA"), value(QStringLiteral("new memo")));
    t->move_next();
    EXPECT_EQ(t->field(u"BEDRAG"), value(7.0));
    EXPECT_TRUE(t->field(u"NOTA").is_null());
    // The memo went to the block the memo file named as next free.
    EXPECT_EQ(bytes("fixture.dbt").left(4), le32(5));
    // Block 4 was free before the edit, so the memo stands at byte 2048, and the number at the
    // start of the file has moved on to 5.
    EXPECT_EQ(bytes("fixture.dbt").mid(4 * 512, 10), QByteArray("new memo\x1A\x1A"));
}

// An edit stored without a changed field writes nothing, not even the header's date of change:
// the table keeps its bytes and its time.
TEST_F(DbaseTable, AnEditThatChangesNothingLeavesTheTableAsItWas)
{
    write_fixture();
    const QString host = this->host(QStringLiteral("DATA/fixture.dbf"));
    const QDateTime long_ago(QDate(2001, 1, 1), QTime(0, 0));
    {
        QFile file(host);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(long_ago, QFileDevice::FileModificationTime));
    }
    const QByteArray before = bytes("fixture.dbf");
    // A different day from the one in the header, so that a rewritten date of change would show in
    // the bytes.
    set_fixed_today(QDate(2026, 5, 4));
    {
        const auto t = dbase_table::open(path("fixture.dbf"), dbase_open_mode::exclusive);
        t->edit();
        // Filled up to ten characters, this is what the field already holds, so it counts as no
        // change.
        t->set_field(u"NAAM", QStringLiteral("Smit"));
        t->update();
    }
    EXPECT_EQ(bytes("fixture.dbf"), before);
    EXPECT_EQ(QFileInfo(host).lastModified(), long_ago);
}

TEST_F(DbaseTable, NavigationAndEditRules)
{
    create_dbase_table(path("nav.dbf"), {dbase_field::number("N", 3)});
    const auto t = dbase_table::open(path("nav.dbf"), dbase_open_mode::shared);
    t->move_first(); // an empty table stays at BOF and EOF
    t->move_last();
    EXPECT_TRUE(t->bof() && t->eof());
    EXPECT_EQ(t->record_count(), 0);
    // Gives the error number of an action, or 0 when it throws nothing.
    const auto number_of = [](auto&& action) {
        try {
            action();
            return 0;
        } catch (const dbase_error& e) {
            return e.number();
        }
    };
    // 3021 answers a call that needs a current row where there is none; 3020 answers an update, or
    // a field set, without an edit or new row begun.
    EXPECT_EQ(number_of([&] { t->move_next(); }), 3021);
    EXPECT_EQ(number_of([&] { t->field(0); }), 3021);
    EXPECT_EQ(number_of([&] { t->edit(); }), 3021);
    EXPECT_EQ(number_of([&] { t->update(); }), 3020);

    for (int i = 1; i <= 4; ++i) {
        t->add_new();
        t->set_field(0, i);
        t->update();
    }
    // The last update ended the edit, so a field can no longer be set, though the table does stand
    // on a row.
    EXPECT_EQ(number_of([&] { t->set_field(0, 9); }), 3020);
    // An unknown name and an index past the last field give the same error; this table has only
    // field 0.
    EXPECT_EQ(number_of([&] { t->field(u"nope"); }), 3265);
    EXPECT_EQ(number_of([&] { t->field(1); }), 3265);

    t->move_first();
    t->move(2);
    EXPECT_EQ(t->field(0), value(3.0));
    t->move_previous();
    EXPECT_EQ(t->field(0), value(2.0));
    // Five on from position 1 is past the last row, 3. The table stops at EOF and raises no error;
    // only a further step from beyond an end, as below, gives 3021.
    t->move(5);
    EXPECT_TRUE(t->eof());
    EXPECT_FALSE(t->bof());
    t->move_last();
    EXPECT_EQ(t->absolute_position(), 3);
    t->move(-9);
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(number_of([&] { t->move_previous(); }), 3021);

    // A move or CancelUpdate drops an unsaved edit.
    t->move_first();
    t->edit();
    t->set_field(0, 99);
    t->move_next();
    t->move_previous();
    EXPECT_EQ(t->field(0), value(1.0));
    t->edit();
    t->set_field(0, 99);
    t->cancel_update();
    EXPECT_EQ(t->field(0), value(1.0));
}

TEST_F(DbaseTable, ValuesAFieldCannotHoldAreRefused)
{
    create_dbase_table(path("v.dbf"), {dbase_field::character("C", 4), dbase_field::number("N", 4, 1),
                                       dbase_field::date("D"), dbase_field::logical("L")});
    const auto t = dbase_table::open(path("v.dbf"), dbase_open_mode::shared);
    // One new row stays open through all the cases and is never stored: a bad value has to be
    // refused by set_field itself, not later by update.
    t->add_new();
    struct case_t {
        const char* field;
        value v;
        int error;
        const char* stored; // the field's text afterwards, when accepted
    };
    // 3163 is for a value too wide for its field and 3421 for text that cannot be converted. N is
    // four wide with one decimal, so 99.94 is kept as 99.9, while 100.0 would need five
    // characters. Blank text and a question mark are accepted and leave the field empty.
    const case_t cases[] = {
        {"C", QStringLiteral("abcd    "), 0, "abcd"}, // blanks past the width are padding
        {"C", QStringLiteral("abcde"), 3163, nullptr},
        {"C", 12.5, 0, "12.5"},
        {"N", 99.94, 0, "99.9"},
        {"N", QStringLiteral(" 12 "), 0, "12"},
        {"N", QStringLiteral("   "), 0, ""},
        {"N", 100.0, 3163, nullptr},
        {"N", QStringLiteral("abc"), 3421, nullptr},
        {"D", QStringLiteral("2024.02.29"), 0, "2024/02/29"},
        {"D", QStringLiteral("20240301"), 0, "2024/03/01"},
        {"D", QStringLiteral("2023/02/29"), 3421, nullptr},
        {"D", QStringLiteral("gister"), 3421, nullptr},
        {"L", QStringLiteral("y"), 0, "True"},
        {"L", QStringLiteral("?"), 0, ""},
        {"L", QStringLiteral("maybe"), 3421, nullptr},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.v.text_or_empty().toStdString());
        int error = 0;
        try {
            t->set_field(QLatin1String(c.field), c.v);
        } catch (const dbase_error& e) {
            error = e.number();
        }
        EXPECT_EQ(error, c.error);
        if (c.stored) {
            EXPECT_EQ(t->field(QLatin1String(c.field)).text_or_empty().trimmed(), QLatin1String(c.stored));
        }
    }
}

TEST_F(DbaseTable, DamagedOrMissingTablesFailWithTheirError)
{
    write_fixture();
    const QByteArray good = bytes("fixture.dbf");
    const QByteArray memo = bytes("fixture.dbt");
    struct case_t {
        const char* what;
        QByteArray dbf;
        bool with_memo;
        int error;
    };
    QByteArray bad_version = good;
    bad_version[0] = '\x30';
    QByteArray no_field_end = good;
    // The byte after the five descriptors, where 0x0D should end the list.
    no_field_end[32 + 5 * 32] = ' ';
    QByteArray wrong_record_length = good;
    // Bytes 10 and 11 hold the row length. 39 no longer agrees with the 38 that the field widths
    // add up to.
    wrong_record_length.replace(10, 2, le16(39));
    QByteArray bad_type = good;
    bad_type[32 + 11] = 'X';
    // A file too short for what its header promises gives 3161; one whose contents break the
    // format, or that lacks its memo file, gives 3274. The sound copy shows that the failures come
    // from the damage and not from the way the copies are made.
    const case_t cases[] = {
        {"records cut short", good.left(good.size() - 20), true, 3161},
        {"header cut short", good.left(100), true, 3161},
        {"less than a header", good.left(10), true, 3161},
        {"empty file", QByteArray(), true, 3161},
        {"unknown version", bad_version, true, 3274},
        {"field list without end", no_field_end, true, 3274},
        {"record length off", wrong_record_length, true, 3274},
        {"unknown field kind", bad_type, true, 3274},
        {"memo file missing", good, false, 3274},
        {"sound", good, true, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(write_file(path("t.dbf"), c.dbf));
        // Clears away the memo file of the round before, without which the case of the missing one
        // would find it.
        delete_file(path("t.dbt"));
        if (c.with_memo) {
            ASSERT_TRUE(write_file(path("t.dbt"), memo));
        }
        EXPECT_EQ(open_error(path("t.dbf")), c.error);
    }
    EXPECT_EQ(open_error(path("missing.dbf")), 3011);
    EXPECT_EQ(open_error(QStringLiteral("C:\\NO FOLDER\\t.dbf")), 3011);
    EXPECT_EQ(open_error(QStringLiteral("Q:\\DATA\\t.dbf")), 3011); // no such drive
}

TEST_F(DbaseTable, ATableThatCannotBeWrittenIsReadOnly)
{
    write_fixture();
    // Even a shared open needs write access, so the failure comes at the open and not at the first
    // update.
    refuse_writes_to(host("DATA/fixture.dbf"));
    EXPECT_EQ(open_error(path("fixture.dbf")), 3027);
}

TEST_F(DbaseTable, SharedWritersAppendAfterEachOther)
{
    write_fixture();
    const auto a = dbase_table::open(path("fixture.dbf"), dbase_open_mode::shared);
    const auto b = dbase_table::open(path("fixture.dbf"), dbase_open_mode::shared);
    // Both opens saw the same rows at the start. When b appends, a's row is already in the file,
    // so b must go by the file as it is now for its row and its memo block, or it would write over
    // a's.
    for (const auto* t : {&a, &b}) {
        (*t)->add_new();
        (*t)->set_field(u"NAAM", t == &a ? QStringLiteral("from a") : QStringLiteral("from b"));
        (*t)->set_field(u"NOTA", t == &a ? QStringLiteral("memo a") : QStringLiteral("memo b"));
        (*t)->update();
    }
    EXPECT_EQ(a->record_count(), 3); // b's row is not in a's view
    const auto c = dbase_table::open(path("fixture.dbf"), dbase_open_mode::shared);
    ASSERT_EQ(c->record_count(), 4);
    // The rows seen are Smit, Öberg, a's and b's, so two steps lead to a's.
    c->move(2);
    EXPECT_EQ(c->field(u"NAAM"), value(QStringLiteral("from a    ")));
    EXPECT_EQ(c->field(u"NOTA"), value(QStringLiteral("memo a")));
    c->move_next();
    EXPECT_EQ(c->field(u"NAAM"), value(QStringLiteral("from b    ")));
    EXPECT_EQ(c->field(u"NOTA"), value(QStringLiteral("memo b")));
}

// A change that edited a row and its memo is put back under the table's update lock, as
// another program's edit takes it: that edit of the same row lands after the put-back, not
// between its look at the row and its write (which would undo it), whether the table is still
// open here or was closed before the change ended. The readers' shared locks keep out nothing.
TEST_F(DbaseTable, AnEditByAnotherProgramDuringAPutBackOutlivesIt)
{
    for (const bool closed_first : {false, true}) {
        SCOPED_TRACE(closed_first ? "table closed before the put-back" : "table open");
        write_fixture();
        QTemporaryDir runtime;
        // The other workstation opens the row, sets the name in its edit buffer and stops at
        // reached, so that only its update is still to come.
        test::other_workstation other("ANNA", runtime.path(), [&](test::other_workstation& self) {
            const auto t = dbase_table::open(path("fixture.dbf"), dbase_open_mode::shared);
            t->edit();
            t->set_field(u"NAAM", QStringLiteral("theirs"));
            self.reached();
            t->update();
        });
        ASSERT_TRUE(other.await_reached());
        // Called once the put-back has looked at the row and before it writes, the very gap in
        // which the other's update must not land.
        after_next_put_back_look([&] {
            other.go_on();
            // Time for the other's edit to land, were it not kept waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        });
        auto t = dbase_table::open(path("fixture.dbf"), dbase_open_mode::shared);
        {
            // Stands before the edit, so that the writes to the row and the memo belong to the
            // change and can be put back by it.
            change_set change;
            t->edit();
            t->set_field(u"NAAM", QStringLiteral("mine"));
            t->set_field(u"NOTA", QStringLiteral("my memo"));
            t->update();
            if (closed_first)
                t.reset();
            // A cancelled change is undone by finish, which then returns false.
            change.cancel();
            EXPECT_FALSE(change.finish());
        }
        EXPECT_TRUE(other.finished());
        t.reset();
        const auto after = dbase_table::open(path("fixture.dbf"), dbase_open_mode::shared);
        // The name is the other's, written after the put-back, while the memo is the old one: both
        // of this program's writes are gone and the later edit remains.
        EXPECT_EQ(after->field(u"NAAM"), value(QStringLiteral("theirs    ")));
        EXPECT_EQ(after->field(u"NOTA"), value(QStringLiteral("First memo\r\nline two")));
        clear_write_fault();
    }
}

// A program killed in the middle of a change to a row and its memo: the next start puts both
// back under the table's update lock while another program has the table open, as every
// workstation has. A lock of the whole file would wait on that reader and leave the change.
TEST_F(DbaseTable, AKilledProgramsEditIsPutBackWhileAnotherHasTheTableOpen)
{
    write_fixture();
    // Both files as they were before the change, to compare with at the end.
    const QByteArray table = bytes("fixture.dbf");
    const QByteArray memo = bytes("fixture.dbt");
    QTemporaryDir runtime;
    {
        test::other_workstation killed("ANNA", runtime.path(), [&](test::other_workstation& w) {
            const auto t = dbase_table::open(path("fixture.dbf"), dbase_open_mode::shared);
            change_set change;
            t->edit();
            t->set_field(u"NAAM", QStringLiteral("killed"));
            t->set_field(u"NOTA", QStringLiteral("its memo"));
            t->update();
            // The update is on disk but the change is not finished; the process is killed while it
            // waits here, so finish is not reached.
            w.reached();
            change.finish();
        });
        ASSERT_TRUE(killed.await_reached());
        killed.kill();
    }
    // Shows that the killed program did change the table. Without this the comparison at the end
    // would prove nothing.
    ASSERT_NE(bytes("fixture.dbf"), table);
    test::open_probe reader(root(), path("fixture.dbf"), "shared", true);
    // Waits until the reader reports the table open, so the put-back surely runs beside it.
    ASSERT_EQ(reader.result(), 0);
    const std::vector<interrupted_change> found = finish_interrupted_changes({host("DATA")});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].left.isEmpty()) << found[0].left.join(u' ').toStdString();
    // Two files make up the one change, the table and its memo file.
    EXPECT_EQ(found[0].put_back.size(), 2);
    EXPECT_EQ(bytes("fixture.dbf"), table);
    EXPECT_EQ(bytes("fixture.dbt"), memo);
}

TEST_F(DbaseTable, AnotherProgramIsRefusedWhileThisOneHoldsTheTableExclusively)
{
    write_fixture();
    const QString t = path("fixture.dbf");
    const QString c = root();
    {
        // This open is kept in a variable that can be reset, since closing it before the shared
        // one is part of the test.
        auto mine = dbase_table::open(t, dbase_open_mode::exclusive);
        // Opens inside this program are not refused, whatever their mode.
        EXPECT_EQ(open_error(t, dbase_open_mode::exclusive), 0);
        const auto also_mine = dbase_table::open(t, dbase_open_mode::shared);
        EXPECT_EQ(test::open_elsewhere(c, t, "exclusive"), 3051);
        EXPECT_EQ(test::open_elsewhere(c, t, "shared"), 3051);
        // Shared again once the exclusive open is closed, while the shared one stays.
        mine.reset();
        // With only the shared open left, others may share the table but not have it to
        // themselves.
        EXPECT_EQ(test::open_elsewhere(c, t, "shared"), 0);
        EXPECT_EQ(test::open_elsewhere(c, t, "exclusive"), 3051);
    }
    EXPECT_EQ(test::open_elsewhere(c, t, "exclusive"), 0);

    // The other way round: another program's shared open stops an exclusive one here, but not a
    // shared one.
    test::open_probe other(c, t, "shared", true);
    ASSERT_EQ(other.result(), 0);
    EXPECT_EQ(open_error(t, dbase_open_mode::exclusive), 3051);
    EXPECT_EQ(open_error(t, dbase_open_mode::shared), 0);
}

TEST_F(DbaseTable, TemplatesAreWrittenUnderTheirOwnNames)
{
    set_fixed_today(QDate(2031, 12, 1));
    // The third argument names the memo file; no .dbt appears beside the table.
    create_dbase_table(path("Ppl_cmp.org"),
                       {dbase_field::character("PD_VAN", 30), dbase_field::memo("PD_MEMO")},
                       path("Ppl_cmp.ort"));
    ASSERT_TRUE(file_exists(path("Ppl_cmp.ort")));
    EXPECT_FALSE(file_exists(path("Ppl_cmp.dbt")));
    // A memo file without memos is a single block, whose first number names block 1 as the next
    // free one.
    QByteArray memo_header(512, '\0');
    memo_header[0] = 1;
    memo_header[16] = 3;
    EXPECT_EQ(bytes("Ppl_cmp.ort"), memo_header);
    // The first 0x83 is the version with memo. The second is the year, 2031 less 1900, followed by
    // month 12 and day 1 and a row count of zero.
    EXPECT_EQ(bytes("Ppl_cmp.org").mid(0, 8), QByteArray("\x83\x83\x0C\x01\0\0\0\0", 8));

    // Copied to the usual names, the pair must open as an ordinary table, so neither file may
    // depend on the name it was created under.
    ASSERT_TRUE(copy_file(path("Ppl_cmp.org"), path("ppl_cmp.dbf")));
    ASSERT_TRUE(copy_file(path("Ppl_cmp.ort"), path("ppl_cmp.dbt")));
    const auto t = dbase_table::open(path("PPL_CMP.DBF"), dbase_open_mode::shared);
    EXPECT_EQ(t->record_count(), 0);
    EXPECT_EQ(t->field_index(u"pd_memo"), 1);
}

TEST_F(DbaseTable, FieldListsDbaseIiiCannotHoldAreRefused)
{
    using list = std::vector<dbase_field>;
    // Each list breaks one limit: no fields, a name that starts with a digit or has more than 10
    // characters, two names alike but for capitals, a text wider than 254, a number wider than 19,
    // three decimals in a width of 4 with no room for a digit and the point, and a type dBASE III
    // lacks. The last has widths that are allowed one by one, but 16 times 254 and the deletion
    // mark make a row of 4065 bytes, over the limit of 4000.
    const list bad[] = {
        {},
        {dbase_field::character("1ST", 5)},
        {dbase_field::character("NAME_TOO_LONG", 5)},
        {dbase_field::character("A", 5), dbase_field::number("a", 3)},
        {dbase_field::character("A", 255)},
        {dbase_field::number("A", 20)},
        {dbase_field::number("A", 4, 3)},
        {{QStringLiteral("A"), 'F', 8, 0}},
        {dbase_field::character("A", 254), dbase_field::character("B", 254), dbase_field::character("C", 254),
         dbase_field::character("D", 254), dbase_field::character("E", 254), dbase_field::character("F", 254),
         dbase_field::character("G", 254), dbase_field::character("H", 254), dbase_field::character("I", 254),
         dbase_field::character("J", 254), dbase_field::character("K", 254), dbase_field::character("L", 254),
         dbase_field::character("M", 254), dbase_field::character("N", 254), dbase_field::character("O", 254),
         dbase_field::character("P", 254)},
    };
    for (const list& fields : bad)
        EXPECT_THROW(create_dbase_table(path("x.dbf"), fields), std::invalid_argument);
}

} // namespace
} // namespace tavro
