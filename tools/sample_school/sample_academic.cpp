/*
 * Builds the academic settings of a sample grade as record bytes and writes them into the grade's
 * folder. The builders each start from a zeroed record, fill in its fields and return the bytes
 * without touching the disk. write_academic_settings chooses the subjects, sets up a cycle_plan,
 * passes both through the builders and writes three files. The year picks both the layout of the
 * cycle record and the name of its file, so one year must be used for the two.
 */
#include "tools/sample_school/sample_areas.h"

#include "common/datafiles/grade_settings_records.h"
#include "common/marks/subject_record.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"

#include <algorithm>
#include <array>
#include <span>

namespace tavro {

namespace {

// The texts are read as Latin-1 when the records are made, so an accented letter must be written
// in that encoding. An empty level is a valid value and is stored as it stands.
struct sample_subject {
    const char* code;
    const char* afrikaans;
    const char* english;
    const char* level;
};

// The subjects of the sample's allocations, in the same order: the first ten always, the rest
// when learners take them.
constexpr std::array<sample_subject, 15> subjects{{
    {"AFR", "AFRIKAANS HUISTAAL", "AFRIKAANS HOME LANGUAGE", "*"},
    {"ENG", "ENGELS EERSTE ADD. TAAL", "ENGLISH FIRST ADD. LANGUAGE", "*"},
    {"WIS", "WISKUNDE", "MATHEMATICS", "*"},
    {"NWT", "NATUURWETENSKAPPE", "PHYSICAL SCIENCES", "*"},
    {"GES", "GESKIEDENIS", "HISTORY", "#"},
    {"AARD", "AARDRYKSKUNDE", "GEOGRAPHY", "#"},
    {"LO", "LEWENSORIENTERING", "LIFE ORIENTATION", ""},
    {"REK", "REKENINGKUNDE", "ACCOUNTING", "#"},
    {"EBW", "EKONOMIESE BESTUURSWET.", "ECONOMIC MANAGEMENT SC.", "#"},
    {"TEG", "TEGNOLOGIE", "TECHNOLOGY", ""},
    {"MUS", "MUSIEK", "MUSIC", "#"},
    {"KUN", "VISUELE KUNSTE", "VISUAL ARTS", "#"},
    {"DRA", "DRAMATIESE KUNSTE", "DRAMATIC ARTS", "#"},
    {"IT", "INLIGTINGSTEGNOLOGIE", "INFORMATION TECHNOLOGY", "#"},
    {"TOER", "TOERISME", "TOURISM", "#"},
}};
// Also the lower bound of the clamp in write_academic_settings, so it may not be greater than the
// number of subjects in the table.
constexpr int always_listed = 10;

// Serves both cycle layouts, which must therefore share these member names.
template <typename Record> QByteArray cycle_record_bytes(const cycle_plan& plan)
{
    auto r = zeroed_record<Record>();
    r.pi1_SIKL = static_cast<std::int16_t>(plan.cycles.size());
    std::size_t i = 0;
    for (const auto& [name, factor] : plan.cycles) {
        // Slots count from 1: the index goes up before the name is set, so the first cycle lands
        // in slot 1 and slot 0 stays zeroed. The factor on the next line relies on that raised
        // index.
        r.PI1_SN[++i].set(name);
        r.PI1_SF.set(i, factor);
    }
    i = 0;
    for (const cycle_plan::test& t : plan.tests) {
        // Tests also start at slot 1, so an array of N slots takes N - 1 of them; those beyond are
        // dropped without a word.
        if (++i >= r.PI1_TN.size())
            break;
        r.PI1_TN[i].set(t.name);
        r.pi1_tf.set(i, t.factor);
        r.PI1_TR.set(i, static_cast<float>(t.cycle));
    }
    return record_bytes(r);
}

} // namespace

QByteArray subject_record_bytes(const QString& code, const QString& afrikaans, const QString& english,
                                const QString& level, const QString& pass_percent)
{
    auto r = zeroed_record<subject_record>();
    // Text fields are blanked over the zeros before any is set, so those not filled below, such as
    // PI3_V_OPS, stay blank and do not hold zero bytes.
    blank_members(r, &subject_record::pi3_v_ref, &subject_record::pi3_v_naam, &subject_record::pi3_s_name,
                  &subject_record::pi3_v_vlak, &subject_record::PI3_V_GRP, &subject_record::PI3_V_OPS,
                  &subject_record::PI3_V_SSIN, &subject_record::PI3_V_RES);
    r.pi3_v_ref.set(code);
    r.pi3_v_naam.set(afrikaans);
    r.pi3_s_name.set(english);
    r.pi3_v_vlak.set(level);
    r.PI3_V_TOT = 100;
    r.PI3_V_OD = 100;
    r.PI3_V_GRP.set(pass_percent);
    return record_bytes(r);
}

// The change of layout falls between 2013 and 2014. cycle_file_name makes the same test, and the
// two must change together or a file would hold the other layout.
QByteArray cycle_file_bytes(const cycle_plan& plan, int year)
{
    return year >= 2014 ? cycle_record_bytes<cycle_definition_record>(plan)
                        : cycle_record_bytes<cycle_definition_record_pi1>(plan);
}

QString cycle_file_name(int year)
{
    return year >= 2014 ? QStringLiteral("pi11_random.txt") : QStringLiteral("pi1_random.txt");
}

// Gives seven records, one after the other. With described false the two description fields stay
// blank while codes and bounds are still filled in.
QByteArray level_table_bytes(bool described)
{
    struct level {
        float lower;
        float upper;
        const char* afrikaans;
        const char* english;
    };
    // Each lower bound is one above the upper bound before it, from 0 to 100. The order matters,
    // since the code of a level comes from its place in the table.
    static constexpr std::array<level, 7> levels{
        {{0, 29, "Nie bereik nie", "Not achieved"},
         {30, 39, "Basiese prestasie", "Elementary achievement"},
         {40, 49, "Matige prestasie", "Moderate achievement"},
         {50, 59, "Voldoende prestasie", "Adequate achievement"},
         {60, 69, "Beduidende prestasie", "Substantial achievement"},
         {70, 79, "Verdienstelike prestasie", "Meritorious achievement"},
         {80, 100, "Uitstekende prestasie", "Outstanding achievement"}}};
    QByteArray bytes;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        auto r = zeroed_record<level_table_record>();
        blank_members(r, &level_table_record::level_code, &level_table_record::second_code,
                      &level_table_record::description, &level_table_record::other_description);
        // Place 0 becomes code 1, so the band from 80 to 100 gets code 7.
        r.level_code.set(QString::number(i + 1));
        r.lower_bound = levels[i].lower;
        r.upper_bound = levels[i].upper;
        if (described) {
            r.description.set(QString::fromLatin1(levels[i].afrikaans));
            r.other_description.set(QString::fromLatin1(levels[i].english));
        }
        bytes += record_bytes(r);
    }
    return bytes;
}

// True only when all three files were written. The writes stop at the first failure, and files
// already written stay in the folder.
bool write_academic_settings(const sample_school_options& o, const QString& grade)
{
    const QString folder = sample_grade_folder(grade, o.year);
    QByteArray pi3;
    // Held between 10 and the size of the table: 7 subjects a learner still lists 10, 12 lists 12,
    // and 20 lists 15.
    const auto listed = static_cast<std::size_t>(
        std::clamp(o.subjects_per_learner, always_listed, static_cast<int>(subjects.size())));
    for (const sample_subject& s : std::span(subjects).first(listed))
        pi3 += subject_record_bytes(QString::fromLatin1(s.code), QString::fromLatin1(s.afrikaans),
                                    QString::fromLatin1(s.english), QString::fromLatin1(s.level),
                                    QStringLiteral("1"));
    // Cycles SK1 to SK5 weighted 10 each and 60 for the last (four before 2014), tests T1 to
    // T4 feeding cycles 1, 1, 2 and 2.
    cycle_plan plan;
    const int cycle_count = o.year >= 2014 ? 5 : 4;
    // The weight of 60 follows the count, so it falls on SK5 from 2014 and on SK4 before.
    for (int i = 1; i <= cycle_count; ++i)
        plan.cycles.push_back({QStringLiteral("SK%1").arg(i), i == cycle_count ? 60.0f : 10.0f});
    // Whole-number division pairs the tests: for T2, (2 + 1) / 2 is 1, and for T3, (3 + 1) / 2 is
    // 2.
    for (int i = 1; i <= 4; ++i)
        plan.tests.push_back({QStringLiteral("T%1").arg(i), 50, (i + 1) / 2});
    const QByteArray cycles = cycle_file_bytes(plan, o.year);
    // Levels 1 to 7 of the current scale, the lowest first.
    const QByteArray levels = level_table_bytes(false);
    return write_file(folder + QStringLiteral("\\pi3_random.txt"), pi3) &&
           write_file(folder + u'\\' + cycle_file_name(o.year), cycles) &&
           write_file(folder + QStringLiteral("\\psmb_random.txt"), levels);
}

} // namespace tavro
