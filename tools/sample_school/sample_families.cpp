/*
 * Turns sample families into the fixed-layout files of a family folder: the family records, the
 * occupation and general code files, the family-learner file and two layout markers. Each source
 * row, from the built-in tables or from a school roll, first becomes a family_entry, and
 * family_bytes then packs that entry into one record. Records are joined in memory and written in
 * one go per file, so their order in a file is the order of the source rows. The folder has to be
 * created before the files are written into it, and failures travel back as false.
 */
#include "tools/sample_school/sample_areas.h"

#include "common/records/family_code_records.h"
#include "common/records/family_file.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"
#include "platform/value.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <vector>

namespace tavro {

namespace {

// The learners are not held here; they are found by the row's position in sample_families, counted
// from 1.
struct sample_family {
    const char* surname;
    const char* initials;
    const char* title;
    std::int16_t status;
    const char* language;
    const char* parent1;
    const char* occupation;
    const char* cell_phone;
    const char* notes_name;
};

struct sample_family_learner {
    int family; // from 1
    const char* surname;
    const char* names;
    const char* grade;
    const char* class_code;
    QDate birth_date;
};

// The order of the rows matters: it gives each family its number, and with it the reference, the
// postal box and the learners. A row put in the middle shifts the numbers after it, and
// sample_learners must then follow.
const sample_family sample_families[] = {
    {"VAN DER MERWE", "J", "MNR", 1, "A", "JOHAN", "ONDW", "0821234567", ""},
    {"SMITH", "A", "MR", 8, "E", "ALICE", "VERPL", "0839876543", "SMITH3"},
    {"NKOSI", "T", "MS", 17, "Z", "THANDI", "ING", "0724561234", ""},
    {"DU PLESSIS", "P", "DR", 1, "A", "PIET", "BOER", "0615550101", ""},
};

// Family 4 has no row here, so its record is written with no learners and both its counts at 0.
const sample_family_learner sample_learners[] = {
    {1, "VAN DER MERWE", "PIETER", "10", "10A", QDate(2010, 3, 14)},
    {1, "VAN DER MERWE", "SUSAN", "8", "8B", QDate(2012, 7, 1)},
    {2, "SMITH", "DAVID JOHN", "11", "11C", QDate(2009, 5, 14)},
    {3, "NKOSI", "SIPHO", "9", "9A", QDate(2011, 11, 2)},
};

// What a family record of the sample holds; what is left empty stays blank.
struct family_entry {
    QString surname, initials, title, reference, language, notes_name;
    // Both functions that build an entry overwrite this default.
    std::int16_t status = 1;
    QDate entered;
    QString postal_1, postal_2, postal_code;
    QString home_1, home_2, home_code, home_phone;
    QString parent1, occupation1, cell1, email1, employer1, work_phone1;
    QString parent2, occupation2, cell2, email2;
    QString church, area, bus_route;
    struct learner {
        QString surname, names, grade, class_code;
        QDate birth_date;
    };
    std::vector<learner> learners;
    // A lower bound: family_bytes writes the larger of this and the number of learners it counted.
    // The built-in families leave it at 0.
    int children = 0;
};

// Starts from a blank record, so a field whose entry text is empty is still set, with empty text.
// Both sources of families go through here, which keeps their records in the same layout.
QByteArray family_bytes(const family_entry& f)
{
    family_record r = blank_family_record();
    r.surname.set(f.surname);
    r.initials.set(f.initials);
    r.title.set(f.title);
    r.reference_number.set(f.reference);
    r.date_entered = serial_of_date(f.entered);
    r.postal_address_1.set(f.postal_1);
    r.postal_address_2.set(f.postal_2);
    r.postal_code.set(f.postal_code);
    r.home_address_1.set(f.home_1);
    r.home_address_2.set(f.home_2);
    r.home_postal_code.set(f.home_code);
    r.home_phone.set(f.home_phone);
    r.parent1_name.set(f.parent1);
    r.parent1_occupation_code.set(f.occupation1);
    r.parent1_cell_phone.set(f.cell1);
    r.parent1_email.set(f.email1);
    r.parent1_employer.set(f.employer1);
    r.parent1_work_phone.set(f.work_phone1);
    r.parent2_name.set(f.parent2);
    r.parent2_occupation_code.set(f.occupation2);
    r.parent2_cell_phone.set(f.cell2);
    r.parent2_email.set(f.email2);
    r.family_status_code = f.status;
    r.church_code.set(f.church);
    r.home_language_code.set(f.language);
    r.residential_area_code.set(f.area);
    r.bus_route_code.set(f.bus_route);
    r.notes_name.set(f.notes_name);
    // The learner slots are filled from index 1, so the counter is raised before it is used. No
    // slot past 10 is written.
    std::size_t i = 0;
    for (const family_entry::learner& l : f.learners) {
        if (++i > 10)
            break;
        r.learner_surnames[i].set(l.surname);
        r.learner_names[i].set(l.names);
        r.learner_grades[i].set(l.grade);
        r.learner_classes[i].set(l.class_code);
        r.learner_birth_dates.set(i, serial_of_date(l.birth_date));
    }
    r.learners_in_school = static_cast<std::int16_t>(i);
    // A family with two learners and children at 3 gets 3; with children at 0 it gets 2. Both
    // arguments are brought to one type because std::max needs it.
    r.children_in_family =
        static_cast<std::int16_t>(std::max<std::size_t>(i, static_cast<std::size_t>(f.children)));
    return record_bytes(r);
}

// The number must be the row's position from 1, since it also selects the learners. Number 2 gives
// the reference F0002, the address POSBUS 102 and the one learner whose family field is 2.
family_entry sample_family_entry(const sample_family& f, int number)
{
    family_entry e;
    e.surname = QString::fromUtf8(f.surname);
    e.initials = QString::fromUtf8(f.initials);
    e.title = QString::fromUtf8(f.title);
    e.reference = QStringLiteral("F%1").arg(number, 4, 10, QLatin1Char('0'));
    e.entered = QDate(2015, 1, 20);
    e.postal_1 = QStringLiteral("POSBUS %1").arg(100 + number);
    e.postal_2 = QStringLiteral("KORVANDIS");
    e.postal_code = QStringLiteral("0181");
    e.parent1 = QString::fromUtf8(f.parent1);
    e.occupation1 = QString::fromUtf8(f.occupation);
    e.cell1 = QString::fromUtf8(f.cell_phone);
    e.status = f.status;
    e.church = QStringLiteral("NGK");
    e.language = QString::fromUtf8(f.language);
    e.notes_name = QString::fromUtf8(f.notes_name);
    // The whole table is scanned for each family, so the learner rows need not be grouped; those
    // that match keep their table order.
    for (const sample_family_learner& l : sample_learners)
        if (l.family == number)
            e.learners.push_back({QString::fromUtf8(l.surname), QString::fromUtf8(l.names),
                                  QString::fromUtf8(l.grade), QString::fromUtf8(l.class_code), l.birth_date});
    return e;
}

// Returns exactly one record, so a file is made by appending the results to each other.
QByteArray occupation_bytes(const char* code, const char* name)
{
    auto r = zeroed_record<occupation_record>();
    r.occupation_code.set(QString::fromUtf8(code));
    r.occupation_name.set(QString::fromUtf8(name));
    return record_bytes(r);
}

// The type tells apart the kinds of code that share one file, so a code is looked up together with
// its type.
QByteArray general_code_bytes(const char* type, const char* code, const char* description)
{
    auto r = zeroed_record<general_code_record>();
    r.code_type.set(QString::fromUtf8(type));
    r.code.set(QString::fromUtf8(code));
    r.description.set(QString::fromUtf8(description));
    return record_bytes(r);
}

// The occupation and general code files of the family folder; the school roll's families name
// further occupations, areas and bus routes.
bool write_family_code_files(const QString& folder, bool roll)
{
    struct code {
        const char* code;
        const char* name;
    };
    static constexpr code first_occupations[] = {
        {"ONDW", "ONDERWYSER"}, {"VERPL", "VERPLEEGSTER"}, {"ING", "INGENIEUR"}, {"BOER", "BOER"}};
    static constexpr code roll_occupations[] = {{"REKM", "REKENMEESTER"}, {"PROK", "PROKUREUR"},
                                                {"BEST", "BESTUURDER"},   {"TEGN", "TEGNIKUS"},
                                                {"DOKT", "DOKTER"},       {"KLRK", "KLERK"}};
    QByteArray occupations;
    for (const code& c : first_occupations)
        occupations += occupation_bytes(c.code, c.name);
    // NGK, W01 and B1 are values that the family records hold in their church, area and bus route
    // fields; the texts here describe them.
    QByteArray codes =
        general_code_bytes("K", "NGK", "NED. GEREF. KERK") + general_code_bytes("K", "ANG", "ANGLIKAANS") +
        general_code_bytes("L", "ZA", "SUID-AFRIKA") + general_code_bytes("W", "W01", "WATERKLOOF") +
        general_code_bytes("B", "B1", "ROETE 1");
    // The roll adds to the first set and does not replace it. RKK, W02, W03 and B2 are handed out
    // by roll_family_entry, so a new code there needs an entry here too.
    if (roll) {
        for (const code& c : roll_occupations)
            occupations += occupation_bytes(c.code, c.name);
        codes += general_code_bytes("K", "RKK", "ROOMS-KATOLIEK") +
                 general_code_bytes("K", "MET", "METODISTE") +
                 general_code_bytes("W", "W02", "KORVANDISRAND") +
                 general_code_bytes("W", "W03", "RANDVIEW") + general_code_bytes("B", "B2", "ROETE 2");
    }
    // The general codes are written only when the occupations were written.
    return write_file(join_suite_path(folder, QStringLiteral("Brp_Dta_random.txt")), occupations) &&
           write_file(join_suite_path(folder, QStringLiteral("Gsn_kde_random.txt")), codes);
}

#pragma pack(push, 1)
// A record of the family-learner file: the family's surname, initials and title lead it; the
// rest is left blank.
struct family_learner_record {
    // The three leading fields take 30 + 5 + 5 = 40 bytes, which leaves 835 of the 875 for the
    // rest.
    fixed_text<30> surname;
    fixed_text<5> initials;
    fixed_text<5> title;
    fixed_text<835> rest;
};
#pragma pack(pop)
// Holds only while the struct is packed to single bytes and the widths add up. A field widened or
// added above must take its bytes from rest, or every later record in the file would start at the
// wrong offset.
static_assert(sizeof(family_learner_record) == 875);

// The family key and the rest of the family-learner file's record left blank.
QByteArray family_learner_bytes(const QString& surname, const QString& initials, const QString& title)
{
    auto record = zeroed_record<family_learner_record>();
    record.surname.set(surname);
    record.initials.set(initials);
    record.title.set(title);
    // The record starts out as zero bytes, so the spaces have to be put in explicitly.
    record.rest.fill(' ');
    return record_bytes(record);
}

// Makes one lower-case word of a name: "VAN DER MERWE" becomes "vandermerwe". Only spaces are
// taken out; other punctuation stays.
QString mail_name(const QString& text)
{
    return text.toLower().remove(u' ');
}

// Everything that the roll does not supply is worked out from the family's reference by
// remainders, with no random source, so the same roll and year give the same records again.
family_entry roll_family_entry(const roll_family& f, const school_roll& roll, int year)
{
    static constexpr std::array streets{"KERKSTRAAT", "MARAISLAAN", "PROTEASINGEL", "JACARANDASTRAAT",
                                        "MAIN ROAD",  "OAK AVENUE", "HILL STREET",  "STATION ROAD"};
    static constexpr std::array areas{"W01", "W02", "W03"};
    // Runs parallel to areas: both are indexed by the same remainder, so W02 goes with
    // KORVANDISRAND. Keep the two equal in length and order, and in step with the W codes in
    // write_family_code_files.
    static constexpr std::array suburbs{"WATERKLOOF", "KORVANDISRAND", "RANDVIEW"};
    const int r = f.reference;
    const bool afrikaans = f.language == u"A";
    family_entry e;
    e.surname = f.surname;
    e.initials = f.initials;
    e.title = f.title;
    e.reference = QStringLiteral("F%1").arg(r, 4, 10, QLatin1Char('0'));
    e.language = f.language;
    // The date falls one to five years before the given year, on 10 to 24 January. Reference 7 in
    // 2016 gives 2011 + 2 and 10 + 7, so 17 January 2013.
    e.entered = QDate(year - 5 + r % 5, 1, 10 + r % 15);
    // Families without a second parent get 8, the others 1.
    e.status = static_cast<std::int16_t>(f.parent2.isEmpty() ? 8 : 1);
    const auto at = static_cast<std::size_t>(r);
    // The remainder is taken before 3 is added, so house numbers run from 3 to 182. Reference 30
    // gives 3 + 210 % 180 = 33 and street index 6, HILL STREET.
    e.home_1 = QStringLiteral("%1 %2").arg(3 + r * 7 % 180).arg(QLatin1String(streets[at % streets.size()]));
    e.home_2 = QLatin1String(suburbs[at % suburbs.size()]);
    e.home_code = QStringLiteral("0181");
    // Reference 7 gives 3000 + 91, so 012 555 3091.
    e.home_phone = QStringLiteral("012 555 %1").arg(3000 + r * 13, 4, 10, QChar(u'0'));
    e.area = QLatin1String(areas[at % areas.size()]);
    // Of four references in a row, one gets B1, one gets B2 and two get no bus route.
    e.bus_route = r % 4 == 0 ? QStringLiteral("B1") : (r % 4 == 1 ? QStringLiteral("B2") : QString());
    // Reads home_1 and home_2, so these must be set first. Reference 9 gets POSBUS 209, while
    // reference 10 gets its home address as postal address.
    e.postal_1 = r % 3 == 0 ? QStringLiteral("POSBUS %1").arg(200 + r) : e.home_1;
    e.postal_2 = r % 3 == 0 ? QStringLiteral("KORVANDIS") : e.home_2;
    e.postal_code = QStringLiteral("0181");
    e.parent1 = f.parent1;
    e.occupation1 = f.occupation1;
    // The remainder keeps the number within eight digits, so with the prefix it has ten. Reference
    // 7 gives 21000000 + 733103, so 0821733103.
    e.cell1 = QStringLiteral("08%1").arg(21000000 + r * 104729 % 8999999, 8, 10, QChar(u'0'));
    e.email1 = mail_name(f.parent1) + u'.' + mail_name(f.surname) + QStringLiteral("@example.org");
    e.employer1 =
        afrikaans ? QStringLiteral("KORVANDIS MUNISIPALITEIT") : QStringLiteral("RANDVIEW HOSPITAL");
    e.work_phone1 = QStringLiteral("012 444 %1").arg(1000 + r * 17, 4, 10, QChar(u'0'));
    e.parent2 = f.parent2;
    e.occupation2 = f.occupation2;
    // Without this test a family with one parent would get a phone number and an address that
    // starts with a dot.
    if (!f.parent2.isEmpty()) {
        e.cell2 = QStringLiteral("07%1").arg(22000000 + r * 7919 % 7999999, 8, 10, QChar(u'0'));
        e.email2 = mail_name(f.parent2) + u'.' + mail_name(f.surname) + QStringLiteral("@example.org");
    }
    e.church =
        afrikaans ? QStringLiteral("NGK") : (r % 3 == 0 ? QStringLiteral("RKK") : QStringLiteral("ANG"));
    // References 1, 7, 13 and so on get a notes name. VAN DER MERWE with reference 7 gives VANDE7;
    // the number keeps families with the same surname apart. A name set here makes
    // write_roll_families write a notes file.
    if (r % 6 == 1)
        e.notes_name = mail_name(f.surname).toUpper().left(5) + QString::number(r);
    // The family holds positions in roll.learners, so the roll passed in must be the one the
    // family belongs to.
    for (int i : f.learners) {
        const sample_learner& l = roll.learners[static_cast<std::size_t>(i)];
        if (!l.removed)
            e.learners.push_back({l.surname, l.names, l.grade, l.class_code, l.birth_date});
    }
    // Removed learners still count as children. With three learners of whom one is removed,
    // reference 10 lists two learners and has 3 + 1 = 4 children.
    e.children = static_cast<int>(f.learners.size()) + (r % 5 == 0 ? 1 : 0);
    return e;
}

} // namespace

// Four families in the current layout, so the family file opens without conversion.
bool make_sample_families(const QString& folder, int year)
{
    QByteArray family_file;
    int number = 0;
    // The number is raised before the call, so the first family is 1, as sample_learners expects.
    for (const sample_family& f : sample_families)
        family_file += family_bytes(sample_family_entry(f, ++number));
    // From here each call stands to the left of ok, so a failed step does not keep the later ones
    // from being tried, yet the result stays false.
    bool ok = create_folder_path(folder);
    ok = write_file(join_suite_path(folder, QStringLiteral("Gsn_Cmp_random.txt")), family_file) && ok;
    ok = write_family_layout_markers(folder, year) && ok;
    ok = write_family_code_files(folder, false) && ok;
    return ok;
}

// Each family adds one record to both files in the same pass, so the two keep the roll's order.
bool write_roll_families(const sample_school_options& o, const school_roll& roll)
{
    const QString folder = sample_family_folder(o.year);
    QByteArray family_file;
    QByteArray family_learners;
    bool ok = create_folder_path(folder);
    for (const roll_family& f : roll.families) {
        const family_entry e = roll_family_entry(f, roll, o.year);
        family_file += family_bytes(e);
        family_learners += family_learner_bytes(f.surname, f.initials, f.title);
        // The notes folder is made only when a family has a notes name, and the file takes that
        // name, which ties it to the record.
        if (!e.notes_name.isEmpty()) {
            // The note follows the family's language and is written as one quoted line in code
            // page 1252.
            const QString text = f.language == u"A"
                                     ? QStringLiteral("Gesin verhuis in Maart; nuwe adres volg.")
                                     : QStringLiteral("Family moves in March; new address to follow.");
            ok = create_folder_path(join_suite_path(folder, QStringLiteral("opmerkings"))) &&
                 write_file(join_suite_path(folder, QStringLiteral("opmerkings\\") + e.notes_name +
                                                        QStringLiteral(".txt")),
                            '"' + encode_1252(text) + "\"\r\n") &&
                 ok;
        }
    }
    ok = write_file(join_suite_path(folder, QStringLiteral("Gsn_Cmp_random.txt")), family_file) && ok;
    ok = write_family_layout_markers(folder, o.year) && ok;
    ok = write_family_code_files(folder, true) && ok;
    // The records are gathered in any case; the option only decides whether they are written.
    if (o.family_learners)
        ok = write_file(join_suite_path(folder, QStringLiteral("Gsn_Ppl_random.txt")), family_learners) && ok;
    return ok;
}

bool write_family_learners(const sample_school_options& o)
{
    const QString folder = sample_family_folder(o.year);
    if (!create_folder_path(folder))
        return false;
    // Every grade numbers its learners from 0, so the first grade's families are all of them.
    QByteArray file;
    // Takes every second learner, so five per grade give the numbers 0, 2 and 4 and three records.
    // Zero per grade gives an empty file.
    for (int n = 0; n < o.learners_per_grade; n += 2) {
        const sample_learner l = generated_learner(o.grades.value(0), n, 0, o.year);
        file += family_learner_bytes(l.parent_surname, l.parent_initials, l.parent_title);
    }
    return write_file(join_suite_path(folder, QStringLiteral("Gsn_Ppl_random.txt")), file);
}

// For 2016 both files hold #2016-01-10# and a line end. The year in the file names is fixed and
// does not follow the argument.
bool write_family_layout_markers(const QString& folder, int year)
{
    const QByteArray marker = QStringLiteral("#%1-01-10#\r\n").arg(year).toLatin1();
    return write_file(join_suite_path(folder, QStringLiteral("gsncmp_convert.2016")), marker) &&
           write_file(join_suite_path(folder, QStringLiteral("gsncmp_convert2.2016")), marker);
}

} // namespace tavro
