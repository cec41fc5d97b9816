/*
 * Builds the files behind the learner documents: behaviour and extra-mural entries, remarks and
 * subjects for a grade, and the code files for the general folder. The entries hold code numbers,
 * not texts, so the formulas in write_grade_document_files have to stay within the lists built by
 * behaviour_codes and extramural_codes. All values follow from a learner's place in the grade, so
 * a run with the same options gives the same bytes. Apart from attendance, files go through
 * write_if_missing, which leaves an existing one as it is; to see changed contents, the old file
 * must be gone first.
 */
#include "tools/sample_school/sample_areas.h"

#include "common/marks/subject_record.h"
#include "common/records/attendance_code_record.h"
#include "common/records/behaviour_code_text_record.h"
#include "common/records/behaviour_record.h"
#include "common/records/extramural_record.h"
#include "platform/record_layout.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <QDate>

#include <span>

namespace tavro {

namespace {

// A file already there counts as success, whatever it holds.
bool write_if_missing(const QString& path, const QByteArray& bytes)
{
    return file_exists(path) || write_file(path, bytes);
}

QByteArray attendance_codes()
{
    // Code 3 is left blank, as schools leave codes they no longer use.
    const char* const types[] = {"SIEK", "FAMILIE", "", "SPORT", "ONBEKEND"};
    QByteArray bytes;
    for (const char* type : types) {
        auto record = zeroed_record<attendance_code_record>();
        record.SBI_TIPE.set(QString::fromLatin1(type));
        record.SBI_BESK.set(QString::fromLatin1(type));
        bytes += record_bytes(record);
    }
    return bytes;
}

QByteArray extramural_codes()
{
    struct group {
        const char* afrikaans;
        const char* english;
        int points;
    };
    // Pairs: an activity, then a level or team.
    const group groups[] = {{"RUGBY", "RUGBY", 5},    {"EERSTE SPAN", "FIRST TEAM", 3},
                            {"NETBAL", "NETBALL", 5}, {"TWEEDE SPAN", "SECOND TEAM", 2},
                            {"KOOR", "CHOIR", 4},     {"PROVINSIAAL", "PROVINCIAL", 6},
                            {"DEBAT", "DEBATING", 3}, {"SKOOL", "SCHOOL", 1}};
    settings_writer writer;
    int n = 0;
    // Entries are numbered from 1 straight through, so the pairs take 1 and 2, 3 and 4, up to 7
    // and 8.
    for (const group& g : groups)
        writer.write_record({QString::number(++n), QString::fromLatin1(g.afrikaans),
                             QString::fromLatin1(g.english), static_cast<double>(g.points)});
    return writer.bytes();
}

QByteArray school_codes()
{
    settings_writer writer;
    writer.write_record({QStringLiteral("1001"), QStringLiteral("LAERSKOOL KORVANDIS")});
    writer.write_record({QStringLiteral("1002"), QStringLiteral("PRIMARY SCHOOL RANDVIEW")});
    return writer.bytes();
}

// The codes of merits and demerits: reason, result and remark with their points. With both
// languages each text has its English second text and the reason its short code, and every text
// is padded with blanks as the behaviour product writes them.
QByteArray behaviour_codes(bool both_languages)
{
    struct code_set {
        const char* reason;
        const char* reason_english;
        const char* letters;
        int reason_points;
        const char* result;
        const char* result_english;
        int result_points;
        const char* remark;
        const char* remark_english;
        int remark_points;
    };
    // The place in this list is the code number. Points below 0 are demerits, and an empty remark
    // has 0 points.
    const code_set sets[] = {
        {"GOEIE GEDRAG", "GOOD BEHAVIOUR", "GG", 5, "GEPRYS", "PRAISED", 2, "HOU SO AAN", "KEEP IT UP", 1},
        {"LAAT VIR KLAS", "LATE FOR CLASS", "LK", -2, "WAARSKUWING", "WARNING", -1, "OUERS GEKONTAK",
         "PARENTS CONTACTED", 0},
        {"HUISWERK NIE GEDOEN", "HOMEWORK NOT DONE", "HW", -3, "DETENSIE", "DETENTION", -2, "", "", 0},
        {"HULP AAN MEDELEERDERS", "HELPED FELLOW LEARNERS", "HM", 4, "SERTIFIKAAT", "CERTIFICATE", 3,
         "BAIE DANKIE", "THANK YOU", 1},
        {"SKOOLDRAG NIE IN ORDE", "UNIFORM NOT IN ORDER", "SD", -1, "WAARSKUWING", "WARNING", -1, "", "", 0},
    };
    QByteArray bytes;
    std::int16_t n = 0;
    // One language gets the first three sets, both languages all five. The roll's behaviour
    // entries use codes 1 to 5, so they need the longer file; the generated ones stay within 1 to
    // 3.
    for (const code_set& c : std::span(sets).first(both_languages ? std::size(sets) : 3)) {
        auto record = zeroed_record<behaviour_code_text_record>();
        // Blanking has to come before the texts are set, or it would wipe them.
        if (both_languages)
            blank_members(
                record, &behaviour_code_text_record::reason_text_1,
                &behaviour_code_text_record::reason_text_2, &behaviour_code_text_record::reason_short_code,
                &behaviour_code_text_record::result_text_1, &behaviour_code_text_record::result_text_2,
                &behaviour_code_text_record::remark_text_1, &behaviour_code_text_record::remark_text_2);
        // Raised before use, so the first code is 1 and 0 stands for no set.
        record.code_number = ++n;
        record.reason_text_1.set(QString::fromLatin1(c.reason));
        record.reason_value = static_cast<std::int16_t>(c.reason_points);
        record.result_text_1.set(QString::fromLatin1(c.result));
        record.result_value = static_cast<std::int16_t>(c.result_points);
        record.remark_text_1.set(QString::fromLatin1(c.remark));
        record.remark_value = static_cast<std::int16_t>(c.remark_points);
        if (both_languages) {
            record.reason_text_2.set(QString::fromLatin1(c.reason_english));
            record.reason_short_code.set(QString::fromLatin1(c.letters));
            record.result_text_2.set(QString::fromLatin1(c.result_english));
            record.remark_text_2.set(QString::fromLatin1(c.remark_english));
        }
        bytes += record_bytes(record);
    }
    return bytes;
}

// Subjects of the sample's allocations (AFR, ENG, WIS, ...), totals of 100 but one of 50.
QByteArray subject_file()
{
    const char* const subjects[][3] = {
        {"AFR", "AFRIKAANS HUISTAAL", "AFRIKAANS HOME LANGUAGE"},
        {"ENG", "ENGELS EERSTE ADDISIONELE TAAL", "ENGLISH FIRST ADDITIONAL"},
        {"WIS", "WISKUNDE", "MATHEMATICS"},
        {"NWT", "NATUURWETENSKAP", "NATURAL SCIENCES"},
        {"GES", "GESKIEDENIS", "HISTORY"},
        {"AARD", "AARDRYKSKUNDE", "GEOGRAPHY"},
        {"LO", "LEWENSORIENTERING", "LIFE ORIENTATION"},
        {"REK", "REKENAARTOEPASSINGS", "COMPUTER APPLICATIONS"},
        {"EBW", "EKONOMIESE BESTUURSWETENSKAPPE", "ECONOMIC MANAGEMENT SCIENCES"},
        {"TEG", "TEGNOLOGIE", "TECHNOLOGY"}};
    QByteArray bytes;
    for (const auto& s : subjects) {
        auto record = zeroed_record<subject_record>();
        blank_members(record, &subject_record::pi3_v_ref, &subject_record::pi3_v_naam,
                      &subject_record::pi3_s_name);
        record.pi3_v_ref.set(QString::fromLatin1(s[0]));
        record.pi3_v_naam.set(QString::fromLatin1(s[1]));
        record.pi3_s_name.set(QString::fromLatin1(s[2]));
        // Only LO has a total of 50.
        record.PI3_V_TOT = static_cast<std::int16_t>(qstrcmp(s[0], "LO") == 0 ? 50 : 100);
        bytes += record_bytes(record);
    }
    return bytes;
}

} // namespace

bool write_grade_document_files(const sample_school_options& o, const QString& grade, int first_number)
{
    const QString folder = sample_grade_folder(grade, o.year);
    // The school roll's entries fall in its own year, a few learners without any; the generated
    // ones in 2026, every learner's last extra-mural entry undated as entries typed in a hurry are.
    const bool roll = o.school_roll;
    // Dates are day numbers here, so days can simply be added. The roll counts from 20 January of
    // its year.
    const double first_day = roll ? serial_of_date(QDate(o.year, 1, 20)) : 46100;
    QByteArray behaviour;
    QByteArray extramurals;
    for (int n = 0; n < o.learners_per_grade; ++n) {
        const auto number = static_cast<float>(first_number + n);
        // On the roll, places 0 to 4 have 1, 2, 3, 0 and 2 entries; in a generated grade 1, 2, 3,
        // 1 and 2.
        const int entries = roll ? (n % 4 == 3 ? 0 : n % 3 + 1) : n % 3 + 1;
        for (int k = 0; k < entries; ++k) {
            auto r = zeroed_record<behaviour_record>();
            r.hd_t_nr = number;
            // On the roll the offset wraps at 280 days, which keeps entries between 20 January and
            // late October: place 2 has its second entry at 22 + 37 = 59 days, and place 30 its
            // first at 330 - 280 = 50.
            r.hd_datum = first_day + (roll ? (n * 11 + k * 37) % 280 : n * 3 + k);
            // The roll's values run from 6 to 16 and then start again; the generated ones are 10
            // to 12.
            r.hd_pos_nr.set(QStringLiteral("%1").arg(roll ? 6 + (n + k) % 11 : 10 + k));
            // On the roll, steps of 2 through five codes give a learner's entries, three at most,
            // different codes: place 2 gets 3, 5 and 2.
            const int code = roll ? (n + k * 2) % 5 + 1 : k % 3 + 1;
            r.hd_rede = static_cast<float>(code);
            // One code number covers reason, result and remark, as each record of the code file
            // holds all three.
            r.hd_uitslag = static_cast<float>(code);
            // In a generated grade the remarks run 1, 2, 0, so a third entry points at no remark.
            r.hd_opmerk = static_cast<float>(roll ? code : (k + 1) % 3);
            behaviour += record_bytes(r);
        }
        // Learners in even places have one entry, those in odd places two.
        for (int k = 0; k < n % 2 + 1; ++k) {
            extramural_record r{};
            r.learner_number = number;
            // On the roll the dates fall 14 to 213 days after 20 January, so within the year. In a
            // generated grade the last entry gets 0, which is no date, and the first of two gets a
            // real one.
            r.date = roll ? first_day + 14 + (n * 5 + k * 60) % 200 : (k == n % 2 ? 0.0 : 46060.0 + n);
            // Code c stands for entry c - 1 of the four activities and of the four levels or
            // teams that the code file lists in pairs.
            r.activity_code = static_cast<float>((n + k) % 4 + 1);
            // Both codes stay within 1 to 4. On the roll, place 1 has activity 2 with level 3,
            // then activity 3 with level 1.
            r.level_code = static_cast<float>((roll ? n + 2 * k + 1 : n + k + 1) % 4 + 1);
            // The struct's memory goes into the file as it stands, so its member order and sizes
            // are the file's layout.
            extramurals += QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
        }
    }
    bool ok = true;
    // General remarks of every seventh learner from the seventh (none in a grade of six); on the
    // school roll of every fifth from the third.
    const QString remarks = join_suite_path(folder, QStringLiteral("opmerkings"));
    for (int n = roll ? 2 : 6; n < o.learners_per_grade; n += roll ? 5 : 7) {
        // Made inside the loop, so a grade without remarks gets no empty folder.
        ok = create_folder_path(remarks) && ok;
        const QByteArray text = roll ? QByteArray("Learner ") + QByteArray::number(first_number + n) +
                                           " works hard and takes part in class. Remarks of the "
                                           "class teacher, term 3."
                                     : "Remarks on learner " + QByteArray::number(first_number + n) + ".";
        // The text goes into the RTF unescaped and inside quotes, so it must hold no backslash,
        // brace or double quote.
        const QByteArray item =
            "\"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + text + "\\par}\"\r\n";
        // The admission number is the file's extension: with first number 1001, place 2 of the
        // roll gives "Leerder Algemeen.1003".
        ok = write_if_missing(
                 join_suite_path(remarks, QStringLiteral("Leerder Algemeen.%1").arg(first_number + n)),
                 item) &&
             ok;
    }
    // With the attendance option on, the file is left to that option. Otherwise it is written anew
    // on each run, unlike the files below.
    if (!o.attendance)
        ok = write_grade_attendance(o, grade, first_number) && ok;
    // Each write comes before "&& ok", so one failure does not keep the remaining files from being
    // tried.
    ok = write_if_missing(join_suite_path(folder, QStringLiteral("hw_random.txt")), behaviour) && ok;
    ok = write_if_missing(join_suite_path(folder, QStringLiteral("bm_random.txt")), extramurals) && ok;
    ok = write_if_missing(join_suite_path(folder, QStringLiteral("pi3_random.txt")), subject_file()) && ok;
    return ok;
}

bool write_document_code_files(const QString& general_folder, bool both_languages)
{
    // Here the chain stops at the first failure and the later files are not tried. An existing
    // kde_dta.skl, such as the one write_school_code_files makes with other codes, is kept.
    return write_if_missing(join_suite_path(general_folder, QStringLiteral("sbi_random.txt")),
                            attendance_codes()) &&
           write_if_missing(join_suite_path(general_folder, QStringLiteral("bmi_kde.txt")),
                            extramural_codes()) &&
           write_if_missing(join_suite_path(general_folder, QStringLiteral("kde_dta.skl")), school_codes()) &&
           write_if_missing(join_suite_path(general_folder, QStringLiteral("hw_kodes_random.txt")),
                            behaviour_codes(both_languages));
}

} // namespace tavro
