#pragma once

#include "platform/value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace tavro {

class data_control;

// An in-memory record index: a text key to a 16-bit number (a record number, or a row
// position); absent keys give -1.
using record_index = QHash<QString, std::int16_t>;

// A record index of a grade's data file, with the grade and year folder it was built for (empty
// while nothing is built): a lookup in another grade's index finds the records of other
// learners, and an append for a learner it lacks goes into the wrong file.
class grade_index : public record_index {
public:
    QString built_for;
    // How many of the file's records the index was built from: an add for a key it lacks looks
    // at the records after them (another workstation's adds) before it appends.
    std::int16_t records_covered = 0;
    // renames_found of the file when the index was built: at another count the file is another.
    std::uint64_t renames_seen = 0;
    void clear()
    {
        record_index::clear();
        built_for.clear();
        records_covered = 0;
        renames_seen = 0;
    }
    // Built for another folder than the one given; an index not built is built for none.
    bool built_for_another(const QString& folder) const { return !built_for.isEmpty() && built_for != folder; }
};

// The stages in which the grade's state is put back: the files first, then the learner index,
// then the indexes that take only the learners it holds.
inline constexpr int learner_index_stage = 2;
inline constexpr int grade_index_stage = 3;

// Enters the index as program-wide state ("<name> built for"): putting it back builds it again
// by `load`, with grade_year_path pointing at the folder it was built for, or empties it. An
// index whose built_for says more than the folder is built again by `build_for`, given it.
void enter_grade_index(const char* name, grade_index& (*index)(), void (*load)(),
                       int stage = grade_index_stage);
void enter_grade_index(const char* name, grade_index& (*index)(), void (*build_for)(const QString& built_for),
                       int stage = grade_index_stage);
// The same for an index kept otherwise: what it was built for, and how it is emptied.
void enter_grade_index(const char* name, std::function<QString()> built_for, std::function<void()> clear,
                       void (*load)(), int stage = grade_index_stage);
template <typename Index>
void enter_grade_index(const char* name, Index& (*index)(), void (*load)(), int stage = grade_index_stage)
{
    enter_grade_index(
        name, [index] { return index().built_for; }, [index] { index().clear(); }, load, stage);
}

// The key of an admission number in every learner index: the text of its single-precision
// value (12345 gives "12345"; past seven digits the rounded exponent form, so two numbers that
// agree in their first seven digits share a key).
QString admission_key(double admission_number);
// The key of a lookup argument: a number by admission_key, a text as it is.
QString admission_key(const value& key);

// Where each learner stands in the grade's learner table: the zero-based row position. Built
// for "<folder>" with every learner, "<folder> (active)" without the inactive ones.
grade_index& learner_index();
// Rebuilds learner_index from the learner table of grade_year_path, opened on the control
// (the control's own table, ppl_cmp for "ppl_dta"), in one walk: learners with a number above
// 0, the first row of a number, inactive learners too unless left out. Nothing is indexed
// while the folder has no ppl_cmp.dbf or still holds the older ppl_dta.dbf. Afterwards the
// control holds no table. False when the table could not be opened (in use elsewhere,
// damaged): the table opener has told the user and closed the window that asked.
bool index_active_learners(data_control& control, bool leave_out_inactive);
std::int16_t learner_index_of(const value& key);

// A learner index keyed by working_grade, ":" and the admission key. The removed-learner list
// fills it with keyless entries only, so a lookup finds nothing.
struct keyed_learner_index {
    record_index keyed;
    QStringList keyless;
};
keyed_learner_index& grade_key_index();
std::int16_t grade_key_index_of(const value& key);

} // namespace tavro

namespace tavro::grade_index_detail {
struct entered {
    template <typename Index, typename Load, typename... Stage>
    entered(const char* name, Index& (*index)(), Load load, Stage... stage)
    {
        enter_grade_index(name, index, load, stage...);
    }
};
} // namespace tavro::grade_index_detail

// Enters the index function's index as program-wide state, built again by the load function
// (and, given, in that stage).
#define TAVRO_GRADE_INDEX(index, load, ...)                                                                  \
    static const ::tavro::grade_index_detail::entered tavro_grade_index_##index                              \
    {                                                                                                        \
#index, index, load __VA_OPT__(, ) __VA_ARGS__                                                       \
    }
