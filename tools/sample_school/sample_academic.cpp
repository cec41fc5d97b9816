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
constexpr int always_listed = 10;

template <typename Record> void set_cycles_and_tests(Record& r, int cycles, int tests)
{
    r.pi1_SIKL = static_cast<std::int16_t>(cycles);
    for (int i = 1; i <= cycles; ++i) {
        r.PI1_SN[static_cast<std::size_t>(i)].set(QStringLiteral("SK%1").arg(i));
        r.PI1_SF[static_cast<std::size_t>(i)] = i == cycles ? 60.0f : 10.0f;
    }
    for (int i = 1; i <= tests; ++i) {
        const auto at = static_cast<std::size_t>(i);
        r.PI1_TN[at].set(QStringLiteral("T%1").arg(i));
        r.pi1_tf[at] = 50;
        r.PI1_TR[at] = static_cast<float>((i + 1) / 2);
    }
}

} // namespace

bool write_academic_settings(const sample_school_options& o, const QString& grade)
{
    const QString folder = sample_grade_folder(grade, o.year);
    QByteArray pi3;
    const auto listed = static_cast<std::size_t>(
        std::clamp(o.subjects_per_learner, always_listed, static_cast<int>(subjects.size())));
    for (const sample_subject& s : std::span(subjects).first(listed)) {
        auto r = zeroed_record<subject_record>();
        blank_members(r, &subject_record::pi3_v_ref, &subject_record::pi3_v_naam, &subject_record::pi3_s_name,
                      &subject_record::pi3_v_vlak, &subject_record::PI3_V_GRP, &subject_record::PI3_V_OPS,
                      &subject_record::PI3_V_SSIN, &subject_record::PI3_V_RES);
        r.pi3_v_ref.set(QString::fromLatin1(s.code));
        r.pi3_v_naam.set(QString::fromLatin1(s.afrikaans));
        r.pi3_s_name.set(QString::fromLatin1(s.english));
        r.pi3_v_vlak.set(QString::fromLatin1(s.level));
        r.PI3_V_TOT = 100;
        r.PI3_V_OD = 100;
        r.PI3_V_GRP.set(QStringLiteral("1"));
        pi3 += record_bytes(r);
    }
    QByteArray cycles;
    if (o.year >= 2014) {
        auto r = zeroed_record<cycle_definition_record>();
        set_cycles_and_tests(r, 5, 4);
        cycles = record_bytes(r);
    } else {
        auto r = zeroed_record<cycle_definition_record_pi1>();
        set_cycles_and_tests(r, 4, 4);
        cycles = record_bytes(r);
    }
    // Levels 1 to 7 of the current scale, the lowest first.
    QByteArray levels;
    const std::array<std::pair<float, float>, 7> bounds{
        {{0, 29}, {30, 39}, {40, 49}, {50, 59}, {60, 69}, {70, 79}, {80, 100}}};
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        auto r = zeroed_record<level_table_record>();
        blank_members(r, &level_table_record::level_code, &level_table_record::second_code,
                      &level_table_record::description, &level_table_record::other_description);
        r.level_code.set(QString::number(i + 1));
        r.lower_bound = bounds[i].first;
        r.upper_bound = bounds[i].second;
        levels += record_bytes(r);
    }
    return write_file(folder + QStringLiteral("\\pi3_random.txt"), pi3) &&
           write_file(folder + (o.year >= 2014 ? QStringLiteral("\\pi11_random.txt")
                                               : QStringLiteral("\\pi1_random.txt")),
                      cycles) &&
           write_file(folder + QStringLiteral("\\psmb_random.txt"), levels);
}

} // namespace tavro
