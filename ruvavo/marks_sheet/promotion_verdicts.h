#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

#include <vector>

namespace tavro {

struct decision_learner_row;
struct promotion_message;
struct marks_sheet_grids;

// One display position decided by the last verdict run: the heading of its mark column and,
// for a not-promoted verdict ("P7"), the reason number of the decision; -1 for any other.
struct decided_position {
    QString heading;
    int reason_number = -1;
};
using decided_positions = std::vector<decided_position>;

inline constexpr std::int32_t verdict_back_colour = 0xC0E0FF;
inline constexpr std::int32_t overridden_verdict_colour = 0x0000FF;

// Hands the learner's marks of every display position that holds academic marks to the
// promotion rules and writes each verdict into the promotion row of both academic grids: on
// light orange, red and bold when it is the user's override. In grades 7 to 9 a mathematics
// mark the rules let stand below 40 % gets a "C". Gives the decided positions in order.
decided_positions compute_promotion_verdict(marks_sheet_grids& sheet, const decision_learner_row& row);

// Asked once a run with the learner's sheet on screen, when a repair of the mark file took marks
// of the learner (in a run that may store verdicts: not the repair's own): whether the marks on the sheet are the learner's, naming the subjects the sheet
// shows without any mark. The box covers nothing of marks_on_screen (the sheet's mark grids).
// Yes: store_verdicts_of_confirmed_marks.
void confirm_repaired_marks(double learner, const QStringList& unmarked_subjects,
                            const std::function<void()>& store, const QRect& marks_on_screen = QRect());

// The user confirmed or entered the marks of a learner a repair took marks of: the promotion file
// is first kept aside as a repair keeps a file, since the verdicts stored before rest on the
// marks the repair took; then the learner leaves the repair's side record and the store (the
// sheet's verdict run) runs; a change is named in the audit trail and told with the copy. Without
// that copy, or in a run that stores no verdict, the learner stays listed and nothing is stored;
// a refused copy is said as the verdicts not stored, and other learners' verdicts are stored
// as ever. False when the learner stays listed.
bool store_verdicts_of_confirmed_marks(double learner, const std::function<void()>& store);

// The promotion-record entry whose override a column heading (trimmed) stands for: the year
// mark ("YM"/"JP"), the promotion mark ("PM"/"PP") or a cycle by its name (the later cycle when
// two share it). The numbering is the one the rules of the working year read, so an override
// lands where its verdict is decided. 0 for any other heading (tests, symbols, fixed columns).
int override_entry_for(const QString& heading);

// Stores the code, cut or padded to five characters, as the override of the entry in the
// learner's promotion record (five blanks: back to the system verdict). Only that entry
// changes: the record is read fresh and written whole under the record's lock. False when
// nothing was stored (a failed write is said).
bool store_promotion_override(double learner_number, int entry, const QString& code);

// An outcome as the override list offers it: its short code, " : " and its text, of the
// language's pair (the first pair is Afrikaans, the second English). A school's file without an
// English pair offers the Afrikaans one. The rules know a stored code of either pair.
QString override_list_entry(const promotion_message& message, bool afrikaans);

// The short code of an override-list item: the trimmed text before its first ":".
QString override_code_of(const QString& item);

} // namespace tavro
