/*
 * Builds the roll of a demo school: families with their parents, and learners spread over the
 * given grades until each grade is full. make_school_roll runs a roll_builder, which adds the
 * fixed named families first, then generated ones while a grade has room, and at the end sorts,
 * numbers and classes the learners. The random picks share one generator in the builder, so the
 * order of the calls shapes the result. Families list their learners by index and learners hold
 * the index of their family; the learner indices follow the order of creation until
 * number_and_class rewrites them to the final order.
 */
#include "tools/sample_school/sample_areas.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace tavro {

namespace {

// Learners a grade of the demo school, and its classes.
struct grade_size {
    int learners;
    int classes;
};

grade_size size_of_grade(const QString& grade)
{
    static const std::map<QString, grade_size> sizes{{QStringLiteral("8"), {24, 3}},
                                                     {QStringLiteral("9"), {22, 3}},
                                                     {QStringLiteral("10"), {20, 2}},
                                                     {QStringLiteral("11"), {18, 2}},
                                                     {QStringLiteral("12"), {16, 2}}};
    const auto it = sizes.find(grade);
    // A grade outside the table gets 18 learners in 2 classes, so no grade comes back without room
    // or with zero classes, which number_and_class divides by.
    return it == sizes.end() ? grade_size{18, 2} : it->second;
}

constexpr std::array afrikaans_surnames{
    "BOTHA",   "PIETERSE", "SMIT",      "FOURIE",    "KRUGER",  "COETZEE", "STEYN",      "LOUW",
    "ERASMUS", "VENTER",   "NEL",       "SWANEPOEL", "VAN WYK", "MARAIS",  "JOUBERT",    "DU TOIT",
    "VILJOEN", "CRONJE",   "PRETORIUS", "HUMAN",     "BESTER",  "MEYER",   "OOSTHUIZEN", "LE ROUX"};
constexpr std::array english_surnames{"DLAMINI", "NAIDOO",  "MOKOENA", "WILLIAMS", "MAHLANGU", "MOLOI",
                                      "KHUMALO", "NDLOVU",  "JOHNSON", "PILLAY",   "MOODLEY",  "TAYLOR",
                                      "MTHEMBU", "SITHOLE", "ADAMS",   "GOVENDER", "JACOBS",   "BROWN"};

// Both languages' lists of given names have the same length, 12, because add_generated chooses
// between them with ?:, which needs two arrays of one type. The surname lists, 24 and 18 long, may
// differ.
constexpr std::array afrikaans_girls{"ANNA MARIE", "ELSA", "MARIKE", "CHANTEL", "RIANA", "KARIEN",
                                     "LIEZL",      "ANEL", "ILSE",   "JOHANNA", "MIA",   "LIZE"};
constexpr std::array afrikaans_boys{"JOHAN",   "RUAN",     "CHARL",   "WILLEM", "JACO", "DANIEL",
                                    "HENDRIK", "FRANCOIS", "GERHARD", "STEFAN", "DIRK", "ARNO"};
constexpr std::array english_girls{"THANDI", "LERATO", "PRIYA",  "NOMSA",  "ZANELE", "JESSICA",
                                   "AYANDA", "SARAH",  "NALEDI", "PALESA", "KERRY",  "AMY"};
constexpr std::array english_boys{"SIPHO",   "KEVIN", "THABO",  "MICHAEL", "NEO",    "LUKE",
                                  "BONGANI", "RYAN",  "MANDLA", "JASON",   "SANJAY", "ETHAN"};

// The parents' lists must also keep equal lengths across the languages, here 6, for the ?: in the
// mother and father lambdas.
constexpr std::array afrikaans_mothers{"MARIA", "SUSANNA", "ELIZE", "ALETTA", "HESTER", "RONEL"};
constexpr std::array afrikaans_fathers{"JOHANNES", "PETRUS", "JACOBUS", "ANDRIES", "GERT", "FRANS"};
constexpr std::array english_mothers{"MARY", "NTOMBI", "SUNITA", "GRACE", "LINDIWE", "KAREN"};
constexpr std::array english_fathers{"JOHN", "SIBUSISO", "RAJESH", "PETER", "TSHEPO", "MARK"};

constexpr std::array occupations{"ONDW", "VERPL", "ING",  "BOER", "REKM",
                                 "PROK", "BEST",  "TEGN", "DOKT", "KLRK"};

struct named_child {
    // Null marks an unused slot of the family's three; add_named skips it.
    const char* names;
    const char* grade;
    bool girl;
};

// The families the README's roads name, first in the roll.
struct named_family {
    const char* surname;
    const char* initials;
    const char* title;
    const char* language;
    const char* parent1;
    // Empty for a single parent, who then gets no second occupation either.
    const char* parent2;
    std::array<named_child, 3> children;
};

// The position here becomes the family's index in the roll, 0 to 3. add_notes and removed_place
// tell these families from generated ones by comparing that index with the size of this table.
const named_family named_families[] = {
    {"VAN DER MERWE",
     "J",
     "MNR",
     "A",
     "JOHAN",
     "ELIZE",
     {{{"PIETER", "12", false}, {"SUSAN", "9", true}, {"RUAN", "8", false}}}},
    {"NKOSI", "T", "MS", "E", "THANDEKA", "", {{{"SIPHO", "11", false}, {"THANDI", "8", true}, {}}}},
    {"SMITH", "A", "MRS", "E", "ALICE", "JOHN", {{{"DAVID JOHN", "10", false}, {"EMMA", "12", true}, {}}}},
    {"DU PLESSIS",
     "P",
     "DR",
     "A",
     "PIET",
     "RONEL",
     {{{"CHARL", "11", false}, {"MARIKE", "9", true}, {"ELSA", "12", true}}}},
};

template <std::size_t N> QString pick_text(sample_random& random, const std::array<const char*, N>& items)
{
    return QString::fromLatin1(random.pick(items));
}

QString initials_of(sample_random& random)
{
    static const QString letters = QStringLiteral("ABCDEFGHJKLMNPRSTW");
    QString initials(letters[random.below(static_cast<int>(letters.size()))]);
    // The second letter is drawn afresh, so it can repeat the first.
    if (random.chance(40))
        initials += letters[random.below(static_cast<int>(letters.size()))];
    return initials;
}

QString title_of(sample_random& random, bool afrikaans)
{
    // Repeated entries are weights: MNR and MEV fill two places of six each, DR and ME one each.
    static constexpr std::array afrikaans_titles{"MNR", "MEV", "MNR", "MEV", "DR", "ME"};
    static constexpr std::array english_titles{"MR", "MRS", "MR", "MRS", "DR", "MS"};
    return pick_text(random, afrikaans ? afrikaans_titles : english_titles);
}

// Grade 8 at 13 or 14 in the year, a year older each grade after.
QDate birth_date_of(sample_random& random, const QString& grade, int year)
{
    // For grade 8 in 2026 this is 1 January 2012, for grade 12 it is 1 January 2008; the offset of
    // up to 364 days stays within that year.
    const QDate first(year - 6 - grade.toInt(), 1, 1);
    return first.addDays(random.below(365));
}

// Copies the parent's details from the family, so the family must be filled in before its children
// are made. The number, class and notes stay unset here, since they depend on the place in the
// sorted grade.
sample_learner child(const roll_family& family, int index, const QString& names, const QString& grade,
                     bool girl, sample_random& random, int year)
{
    sample_learner l;
    l.grade = grade;
    l.surname = family.surname;
    l.names = names;
    l.parent_surname = family.surname;
    l.parent_initials = family.initials;
    l.parent_title = family.title;
    l.gender = girl ? QStringLiteral("V") : QStringLiteral("M");
    l.language = family.language;
    l.birth_date = birth_date_of(random, grade, year);
    // Admitted to grade 8 in the January of the year that makes them this grade now.
    l.admission_date = QDate(year - (grade.toInt() - 8), 1, 15);
    // The identity number's last seven digits: a gender digit from 0 (girls) or 5 (boys),
    // three serial digits, the citizen digit, 8 and a check digit.
    l.id_tail = QStringLiteral("%1%2%3%4")
                    .arg((girl ? 0 : 5) + random.below(5))
                    .arg(random.below(1000), 3, 10, QChar(u'0'))
                    .arg(QStringLiteral("08"))
                    .arg(random.below(10));
    // The index in the roll's families, from 0; the family's reference is one higher.
    l.family = index;
    return l;
}

// What the learner browser shows besides: the guardian post of the class, a sport team, the
// previous school, a preferred name and a cell number for some.
void add_details(sample_learner& l, int place)
{
    l.admission_grade = QStringLiteral("8");
    // Turns the class letter into a number: class 9B gives 9 and 2, so post 92. class_code must be
    // set before this call, as back() needs a non-empty string.
    l.guardian_post = l.grade + QString::number(l.class_code.back().unicode() - u'A' + 1);
    // Every fourth place has no team. Of the girls, even places get N2 and the odd ones that are
    // left get H1.
    if (place % 4 != 3)
        l.sport_team = l.gender == u"M" ? QStringLiteral("R1")
                                        : (place % 2 == 0 ? QStringLiteral("N2") : QStringLiteral("H1"));
    l.previous_school = place % 2 == 0 ? QStringLiteral("S01") : QStringLiteral("S02");
    // Takes the first given name with only its first letter in capitals: ANNA MARIE becomes Anna.
    if (place % 5 == 2)
        l.preferred_name = l.names.section(u' ', 0, 0).left(1) + l.names.section(u' ', 0, 0).mid(1).toLower();
    // The product is reduced before the sum, so the number part stays between 23000000 and
    // 29999999 and always fills its eight digits.
    if (place % 3 != 1)
        l.cell_number = QStringLiteral("07%1").arg(23000000 + place * 7127 % 7000000, 8, 10, QChar(u'0'));
}

// The notes a school keeps on some of its learners, in their own language; the learners of the
// families the README names carry every kind.
void add_notes(sample_learner& l, int place)
{
    const bool afrikaans = l.language == u"A";
    const bool named = l.family < static_cast<int>(std::size(named_families));
    // The different divisors below spread the notes unevenly over the learners. Place 16 of a
    // generated family gets a medical note (16 % 7 is 2) and a remark (16 % 5 is 1), but no
    // doctor, parent note or teacher note.
    if (place % 3 == 0 || named) {
        static constexpr std::array doctors{"DR A. LOMBARD", "DR S. PATEL", "DR M. VAN ZYL", "DR T. MASEKO"};
        // Dividing by 3 first moves on one doctor for each third place: places 9, 12 and 15 take
        // entries 3, 0 and 1.
        l.doctor = QString::fromLatin1(doctors[static_cast<std::size_t>(place / 3) % doctors.size()]);
        l.doctor_phone = QStringLiteral("012 555 %1").arg(2100 + place * 7, 4, 10, QChar(u'0'));
        l.medical_aid =
            afrikaans ? QStringLiteral("KORVANDIS MEDIESE FONDS") : QStringLiteral("RANDVIEW HEALTH PLAN");
        l.medical_aid_number = QStringLiteral("MF%1").arg(40213 + place * 311);
    }
    if (place % 7 == 2 || named)
        l.medical_note = afrikaans
                             ? QStringLiteral("Allergies vir penisillien. Gebruik 'n asma-pompie by sport.")
                             : QStringLiteral("Allergic to penicillin. Uses an asthma pump at sport.");
    if (place % 5 == 1 || named)
        l.remark = afrikaans ? QStringLiteral("Baie pligsgetrou; help graag in die mediasentrum.")
                             : QStringLiteral("Very conscientious; likes to help in the media centre.");
    if (place % 9 == 4 || named)
        l.parent_note = afrikaans ? QStringLiteral("Ouers vra vir 'n gesprek oor vakkeuses.")
                                  : QStringLiteral("Parents ask for a meeting about subject choices.");
    if (place % 8 == 3 || named)
        l.teacher_note = afrikaans ? QStringLiteral("Sit voor in die klas: swak sig.")
                                   : QStringLiteral("Sits in front in class: poor eyesight.");
}

class roll_builder {
public:
    // The grades must differ from one another: m_room keeps one entry a grade, but
    // number_and_class walks the list and would number a repeated grade's learners twice.
    roll_builder(const QStringList& grades, int year) : m_year(year), m_grades(grades)
    {
        for (const QString& g : grades)
            m_room[g] = size_of_grade(g).learners;
    }

    school_roll build()
    {
        // These go in before the generated families, both to get the lowest indices and to find
        // room in their grades.
        for (const named_family& f : named_families)
            add_named(f);
        // Ends because each generated family puts at least one learner in a grade that still has
        // room.
        while (std::any_of(m_room.begin(), m_room.end(), [](const auto& r) { return r.second > 0; }))
            add_generated();
        number_and_class();
        // The roll is moved out of the member, so a builder serves for one build.
        return std::move(m_roll);
    }

private:
    roll_family& new_family(roll_family f)
    {
        // Taken before the family is added, so references run from 1 in the order of creation.
        f.reference = static_cast<int>(m_roll.families.size()) + 1;
        f.occupation1 = pick_text(m_random, occupations);
        f.occupation2 = f.parent2.isEmpty() ? QString() : pick_text(m_random, occupations);
        // Records the key that add_generated checks, so a generated family cannot repeat the
        // surname, initials and title of an earlier one.
        m_keys.insert(f.surname + f.initials + f.title);
        m_roll.families.push_back(f);
        return m_roll.families.back();
    }

    void add_child(const QString& names, const QString& grade, bool girl)
    {
        // A child whose grade is not on the roll or is already full is left out without notice, so
        // a named family can end up with fewer children than its table lists, or none.
        if (!m_room.contains(grade) || m_room[grade] <= 0)
            return;
        --m_room[grade];
        // The child goes to the family added last, so new_family must come directly before its
        // children.
        const int index = static_cast<int>(m_roll.families.size()) - 1;
        // The current size is the index the learner gets on the next line; number_and_class later
        // replaces it with the sorted place.
        m_roll.families.back().learners.push_back(static_cast<int>(m_roll.learners.size()));
        m_roll.learners.push_back(child(m_roll.families.back(), index, names, grade, girl, m_random, m_year));
    }

    void add_named(const named_family& f)
    {
        roll_family family;
        family.surname = QString::fromLatin1(f.surname);
        family.initials = QString::fromLatin1(f.initials);
        family.title = QString::fromLatin1(f.title);
        family.language = QString::fromLatin1(f.language);
        family.parent1 = QString::fromLatin1(f.parent1);
        family.parent2 = QString::fromLatin1(f.parent2);
        new_family(family);
        for (const named_child& c : f.children)
            if (c.names)
                add_child(QString::fromLatin1(c.names), QString::fromLatin1(c.grade), c.girl);
    }

    // A family of one learner mostly, of two or three in different grades now and then.
    void add_generated()
    {
        const bool afrikaans = m_random.chance(55);
        roll_family f;
        do {
            // Each branch makes its own pick_text call because the two surname arrays differ in
            // size.
            f.surname =
                afrikaans ? pick_text(m_random, afrikaans_surnames) : pick_text(m_random, english_surnames);
            f.initials = initials_of(m_random);
            f.title = title_of(m_random, afrikaans);
        } while (m_keys.contains(f.surname + f.initials + f.title));
        f.language = afrikaans ? QStringLiteral("A") : QStringLiteral("E");
        const bool single = m_random.chance(20);
        // The title belongs to the first parent, so a woman's title puts the mother first. DR
        // counts as the father.
        const bool mother_first =
            f.title == u"MEV" || f.title == u"ME" || f.title == u"MRS" || f.title == u"MS";
        const auto mother = [&] {
            return pick_text(m_random, afrikaans ? afrikaans_mothers : english_mothers);
        };
        const auto father = [&] {
            return pick_text(m_random, afrikaans ? afrikaans_fathers : english_fathers);
        };
        f.parent1 = mother_first ? mother() : father();
        if (!single)
            f.parent2 = mother_first ? father() : mother();
        new_family(f);

        // One hit gives two children, both hits give three.
        const int children = 1 + (m_random.chance(30) ? 1 : 0) + (m_random.chance(8) ? 1 : 0);
        // Only grades with room are offered. build calls this while some grade has room, so the
        // list starts with at least one entry.
        QStringList open;
        for (const QString& g : m_grades)
            if (m_room[g] > 0)
                open << g;
        QStringList taken;
        for (int c = 0; c < children && !open.isEmpty(); ++c) {
            // takeAt removes the grade, which keeps siblings in different grades and ends the loop
            // early when the grades run out.
            const QString grade = open.takeAt(m_random.below(static_cast<int>(open.size())));
            const bool girl = m_random.chance(50);
            QString names;
            // Draws again until the name differs from the siblings'. At most two names are taken
            // and each list has 12, so a free one is left.
            do {
                names = girl ? pick_text(m_random, afrikaans ? afrikaans_girls : english_girls)
                             : pick_text(m_random, afrikaans ? afrikaans_boys : english_boys);
            } while (taken.contains(names));
            taken << names;
            add_child(names, grade, girl);
        }
    }

    // Each grade sorted by name and numbered in turn; classes taken in turn down the list.
    // Grades 8 to 11 have inactive learners and grade 9 one removed learner, of a family the
    // README does not name.
    void number_and_class()
    {
        std::vector<sample_learner> ordered;
        // Maps a learner's index in creation order to its index in the sorted list. Each entry
        // gets filled, since add_child accepts only grades from m_grades.
        std::vector<int> place_of(m_roll.learners.size());
        // Runs on across the grades, so the order of m_grades decides which grade gets the lowest
        // numbers.
        int number = 1001;
        for (const QString& grade : m_grades) {
            std::vector<int> in_grade;
            for (int i = 0; i < static_cast<int>(m_roll.learners.size()); ++i)
                if (m_roll.learners[static_cast<std::size_t>(i)].grade == grade)
                    in_grade.push_back(i);
            std::stable_sort(in_grade.begin(), in_grade.end(), [this](int a, int b) {
                const sample_learner& x = m_roll.learners[static_cast<std::size_t>(a)];
                const sample_learner& y = m_roll.learners[static_cast<std::size_t>(b)];
                return std::pair(x.surname, x.names) < std::pair(y.surname, y.names);
            });
            const int classes = size_of_grade(grade).classes;
            const int count = static_cast<int>(in_grade.size());
            for (int n = 0; n < count; ++n) {
                // Works on a copy: m_roll.learners must keep its creation order until the loops
                // end, because in_grade and removed_place index into it.
                sample_learner l =
                    m_roll.learners[static_cast<std::size_t>(in_grade[static_cast<std::size_t>(n)])];
                l.n = n;
                l.number = number++;
                // With three classes, places 0, 1, 2 and 3 of grade 8 become 8A, 8B, 8C and 8A
                // again.
                l.class_code = grade + QChar(u'A' + n % classes);
                const int g = grade.toInt();
                // The middle learner of each grade below 12, and in grade 8 also the third from
                // the end: with 24 learners, places 12 and 21.
                l.inactive = g < 12 && (n == count / 2 || (g == 8 && n == count - 3));
                l.removed = g == 9 && n == removed_place(in_grade);
                // Adding the grade shifts the pattern, so the same place in two grades does not
                // get the same notes. add_details must follow the class code set above.
                add_notes(l, n + g);
                add_details(l, n + g);
                place_of[static_cast<std::size_t>(in_grade[static_cast<std::size_t>(n)])] =
                    static_cast<int>(ordered.size());
                ordered.push_back(l);
            }
        }
        // The families still hold creation indices; they have to be translated before the sorted
        // list replaces the old one.
        for (roll_family& f : m_roll.families)
            for (int& learner : f.learners)
                learner = place_of[static_cast<std::size_t>(learner)];
        m_roll.learners = std::move(ordered);
        // The eldest of a family first.
        for (roll_family& f : m_roll.families) {
            // Sorts a copy, so the order in the family's own list stays as it was; only
            // family_position records the age, from 1 for the eldest. Inactive and removed
            // learners count too.
            std::vector<int> by_age = f.learners;
            std::stable_sort(by_age.begin(), by_age.end(), [this](int a, int b) {
                return m_roll.learners[static_cast<std::size_t>(a)].birth_date <
                       m_roll.learners[static_cast<std::size_t>(b)].birth_date;
            });
            for (std::size_t k = 0; k < by_age.size(); ++k)
                m_roll.learners[static_cast<std::size_t>(by_age[k])].family_position =
                    static_cast<int>(k + 1);
        }
    }

    // The last active learner of the grade from a generated family.
    int removed_place(const std::vector<int>& in_grade) const
    {
        const int count = static_cast<int>(in_grade.size());
        // Skips the middle place, which number_and_class marks inactive, so one learner is not
        // both inactive and removed.
        for (int n = count - 1; n >= 0; --n)
            if (m_roll.learners[static_cast<std::size_t>(in_grade[static_cast<std::size_t>(n)])].family >=
                    static_cast<int>(std::size(named_families)) &&
                n != count / 2)
                return n;
        // Matches no place, so a grade with no suitable learner has none removed.
        return -1;
    }

    int m_year;
    QStringList m_grades;
    // Starts from a constant, and one stream feeds all picks: adding, dropping or moving a draw
    // changes the ones after it.
    sample_random m_random{20260114};
    // Places still free in each grade; add_child counts them down and build stops when none is
    // left.
    std::map<QString, int> m_room;
    std::set<QString> m_keys;
    school_roll m_roll;
};

} // namespace

// Each call uses a new builder, so no keys, room or generator state carry over from an earlier
// roll.
school_roll make_school_roll(const QStringList& grades, int year)
{
    return roll_builder(grades, year).build();
}

} // namespace tavro
