#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>

namespace tavro {

// One of the seven subjects of a learner's entry in ppl_roster.afr or ppl_roster.eng.
struct roster_subject_group {
    QString subject;     // subject code, ":" and more; blank for an empty group
    QString combination; // combination code
    QString post_number; // the teacher's post number
};
using roster_subject_groups = std::array<roster_subject_group, 7>;

// The items of a roster file: separated by commas and line ends, blanks before an item
// skipped, a quoted item running to its closing quote over commas, tabs and line ends. An
// item cut short by the end of the file is left out.
QStringList roster_items(QByteArrayView bytes);

// The learner roster files of a grade folder of the time-table data, each read once. Learner
// numbers compare as single-precision numbers; the first entry of a number wins, and an entry
// in ppl_roster.afr hides one in ppl_roster.eng. Missing files hold no learner.
class learner_roster {
public:
    static learner_roster read(const QString& folder);

    std::optional<roster_subject_groups> read_learner_roster_groups(double learner_number) const;
    std::optional<QString> read_learner_roster_grid(double learner_number) const;

private:
    std::map<float, roster_subject_groups> m_groups;
    std::map<float, QString> m_grids;
};

// The "folder\L<grade><yy>" of the time-table data that holds a grade's roster files.
QString learner_roster_folder(const QString& timetable_folder, const QString& grade, const QString& year);

} // namespace tavro
