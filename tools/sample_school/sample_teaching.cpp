/*
 * Answers from fixed tables which subjects a grade offers, which educator takes a subject for a
 * class and what one learner takes. learner_subjects picks codes by home language and grade, looks
 * each up in the subject table and asks teacher_post for the post number. The random choices are
 * seeded from the learner number, so no state passes from one call to the next. The subject
 * pointers and the educator span refer to constant tables that last as long as the program.
 */
#include "tools/sample_school/sample_areas.h"

#include <algorithm>

namespace tavro {

namespace {

// The subjects of the demo school. Levels: "*" counts for a degree pass, "#" for a diploma.
const demo_subject subjects[] = {
    {"AFRHT", "AFRIKAANS HUISTAAL", "AFRIKAANS HOME LANGUAGE", "*"},
    {"ENGHT", "ENGELS HUISTAAL", "ENGLISH HOME LANGUAGE", "*"},
    {"AFREA", "AFRIKAANS EERSTE ADD.TAAL", "AFRIKAANS FIRST ADD. LANG", "*"},
    {"ENGEA", "ENGELS EERSTE ADD. TAAL", "ENGLISH FIRST ADD. LANG.", "*"},
    {"WIS", "WISKUNDE", "MATHEMATICS", "*"},
    {"WGW", "WISKUNDIGE GELETTERDHEID", "MATHEMATICAL LITERACY", "#"},
    {"NW", "NATUURWETENSKAPPE", "NATURAL SCIENCES", "#"},
    {"SW", "SOSIALE WETENSKAPPE", "SOCIAL SCIENCES", "#"},
    {"TEG", "TEGNOLOGIE", "TECHNOLOGY", "#"},
    {"EBW", "EKONOMIESE BESTUURSWET.", "ECONOMIC MANAGEMENT SC.", "#"},
    {"SK", "SKEPPENDE KUNSTE", "CREATIVE ARTS", "#"},
    {"LO", "LEWENSORIENTERING", "LIFE ORIENTATION", ""},
    {"NWT", "FISIESE WETENSKAPPE", "PHYSICAL SCIENCES", "*"},
    {"LWT", "LEWENSWETENSKAPPE", "LIFE SCIENCES", "*"},
    {"REK", "REKENINGKUNDE", "ACCOUNTING", "*"},
    {"BES", "BESIGHEIDSTUDIES", "BUSINESS STUDIES", "*"},
    {"GES", "GESKIEDENIS", "HISTORY", "*"},
    {"AARD", "AARDRYKSKUNDE", "GEOGRAPHY", "*"},
    {"IT", "INLIGTINGSTEGNOLOGIE", "INFORMATION TECHNOLOGY", "*"},
    {"TOER", "TOERISME", "TOURISM", "#"},
};

// Takes only codes that have a row in subjects, so a new code in the electives or the grade lists
// needs its row there first.
const demo_subject& subject(const char* code)
{
    return *std::find_if(std::begin(subjects), std::end(subjects),
                         [code](const demo_subject& s) { return qstrcmp(s.code, code) == 0; });
}

// The three elective lines of grades 10 to 12: one subject of each.
const char* const electives[3][3] = {{"NWT", "REK", "GES"}, {"LWT", "BES", "TOER"}, {"AARD", "IT", "GES"}};

// toInt gives 0 for text that is not a number, so such a grade counts as senior phase.
bool senior_phase(const QString& grade)
{
    return grade.toInt() <= 9;
}

// Educators and the subjects they teach; the first of a subject's teachers takes its first
// classes. Post numbers 3 to 5 are the administrative, the removed and the inactive member.
const demo_educator educators[] = {
    {"1", "MNR", "Jan Pieter", "Smit", "M", "8001015009087", "10A", {"WIS", "WGW"}},
    {"2", "MEV", "Anna Maria", "Botha", "V", "8502020084082", "11B", {"AFRHT", "AFREA"}},
    {"6", "ME", "Elsa", "Fourie", "V", "8807120145083", "8A", {"AFRHT", "AFREA"}},
    {"7", "MRS", "Grace", "Williams", "V", "7911230231086", "9B", {"ENGHT", "ENGEA"}},
    {"8", "MR", "Rajesh", "Naidoo", "M", "8304155231081", "12A", {"ENGHT", "ENGEA"}},
    {"9", "MNR", "Pieter", "Kruger", "M", "7602285087084", "11A", {"WIS", "WGW"}},
    {"10", "MS", "Lerato", "Mokoena", "V", "9001090356087", "8B", {"NW", "NWT", "LWT"}},
    {"11", "MNR", "Hendrik", "Steyn", "M", "8508305123080", "12B", {"NWT", "LWT", "NW"}},
    {"12", "MNR", "Daniel", "Jacobs", "M", "8110105432089", "9A", {"SW", "GES", "AARD"}},
    {"13", "MR", "Sanjay", "Pillay", "M", "8706215333082", "10B", {"TEG", "IT"}},
    {"14", "MEV", "Marietjie", "Coetzee", "V", "7408150087081", "9C", {"EBW", "REK", "BES"}},
    {"15", "MR", "Sipho", "Dlamini", "M", "9203035567088", "8C", {"LO"}},
    {"16", "ME", "Ilse", "Louw", "V", "9305250298084", "", {"SK", "TOER"}},
};

} // namespace

std::span<const demo_educator> demo_educators()
{
    return educators;
}

// Lists what the whole grade offers, both languages at both levels; one learner takes a part of
// it. A code added to learner_subjects belongs in the matching list here too.
std::vector<const demo_subject*> grade_subjects(const QString& grade)
{
    static const char* const senior[] = {"AFRHT", "ENGHT", "AFREA", "ENGEA", "WIS", "NW",
                                         "SW",    "TEG",   "EBW",   "SK",    "LO"};
    static const char* const fet[] = {"AFRHT", "ENGHT", "AFREA", "ENGEA", "WIS",  "WGW", "LO",  "NWT",
                                      "LWT",   "REK",   "BES",   "GES",   "AARD", "IT",  "TOER"};
    std::vector<const demo_subject*> list;
    if (senior_phase(grade)) {
        for (const char* code : senior)
            list.push_back(&subject(code));
    } else {
        for (const char* code : fet)
            list.push_back(&subject(code));
    }
    return list;
}

// Gathers the subject's teachers in table order and picks one by grade plus class index, modulo
// their number. WIS has posts 1 and 9: 10A gives (10 + 0) % 2 = 0, post 1; 10B gives post 9.
// Reordering the educators moves classes to other teachers.
int teacher_post(const QString& code, const QString& grade, const QString& class_code)
{
    std::vector<int> teachers;
    for (const demo_educator& e : educators)
        for (const char* s : e.subjects)
            if (s && code == QLatin1String(s))
                teachers.push_back(QString::fromLatin1(e.post_number).toInt());
    // Returning here also keeps the modulo below from dividing by zero.
    if (teachers.empty())
        return 0;
    // "10B" ends in B and gives 1; an empty class code counts as class A.
    const int class_index = class_code.isEmpty() ? 0 : class_code.back().unicode() - u'A';
    return teachers[static_cast<std::size_t>(grade.toInt() + class_index) % teachers.size()];
}

std::vector<learner_subject> learner_subjects(const sample_learner& l)
{
    const bool afrikaans = l.language == u"A";
    std::vector<const char*> codes{afrikaans ? "AFRHT" : "ENGHT", afrikaans ? "ENGEA" : "AFREA"};
    if (senior_phase(l.grade)) {
        for (const char* code : {"WIS", "NW", "SW", "TEG", "EBW", "SK", "LO"})
            codes.push_back(code);
    } else {
        // The choices hold from grade 10 on: the same learner number gives the same choices.
        sample_random random(static_cast<std::uint32_t>(l.number) * 2654435761u);
        // The draws share one generator, so their order is part of the result: a draw added before
        // the electives would change the choices of existing learners.
        codes.push_back(random.chance(60) ? "WIS" : "WGW");
        codes.push_back("LO");
        for (const auto& line : electives) {
            const char* choice = line[random.below(3)];
            // GES stands in the first and third lines, so a learner who has it from the first
            // draws again in the third until AARD or IT comes up. The loop can end only while each
            // line keeps a subject not yet taken.
            while (std::find_if(codes.begin(), codes.end(),
                                [&](const char* c) { return qstrcmp(c, choice) == 0; }) != codes.end())
                choice = line[random.below(3)];
            codes.push_back(choice);
        }
    }
    std::vector<learner_subject> list;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const demo_subject& s = subject(codes[i]);
        list.push_back({&s, QChar(u'A' + static_cast<int>(i)),
                        teacher_post(QLatin1String(s.code), l.grade, l.class_code)});
    }
    return list;
}

} // namespace tavro
