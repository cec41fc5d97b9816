#include "common/services/school_record_mend.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/school_record.h"
#include "common/datafiles/school_record_check.h"
#include "common/services/general_year_folder.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <algorithm>

namespace tavro {

namespace {

constexpr qsizetype record_length = sizeof(school_record);

struct source_record {
    QByteArray record;
    QString from; // the file it was read from
};

// A sound copy the folder keeps of its own school file, the newest first (a repair of another
// kind, or a copy kept before a store); else the school record of the year it is made from.
source_record sound_record_for(const QString& folder, const QString& source)
{
    const QString save = save_folder_of(folder);
    QStringList copies = list_files(save, QStringLiteral("skl_dta_random*.txt"));
    std::sort(copies.begin(), copies.end(), [&](const QString& a, const QString& b) {
        return file_date(join_suite_path(save, a)) > file_date(join_suite_path(save, b));
    });
    for (const QString& name : copies) {
        const QString path = join_suite_path(save, name);
        if (const auto bytes = read_file(path);
            bytes && read_school_file(*bytes).state == school_file_state::sound)
            return {bytes->left(record_length), path};
    }
    if (!source.isEmpty() && read_school_file_of(source).state == school_file_state::sound)
        if (const auto bytes = read_file(school_file_path(source)))
            return {bytes->left(record_length), school_file_path(source)};
    return {};
}

QStringList grades_of_the_year(const QString& folder)
{
    const int year = year_of_general_folder(folder);
    return year > 0 ? grades_of_grade_folders(admin_data_path, year) : QStringList{};
}

struct mend_text {
    QString afrikaans;
    QString english;
    void add(const QString& a, const QString& e)
    {
        afrikaans += a;
        english += e;
    }
};

void add_grades(mend_text& text, const QStringList& grades)
{
    const QString list = grades.join(QStringLiteral(", "));
    text.add(QStringLiteral("; DIE GRADE WAARVAN DIE JAAR LEERDERGIDSE HET, IS DAARIN GESKRYF: ") + list,
             QStringLiteral("; THE GRADES WHOSE LEARNER FOLDERS THE YEAR HAS WERE WRITTEN INTO IT: ") + list);
}

// The record made for what was found, and what the user is told of it; empty bytes where the
// file is best left empty (nothing sound to give it: the school's name is asked for).
struct mended {
    QByteArray bytes;
    mend_text text;
    bool change = true;
};

mended mend_for(const school_file_reading& found, const QString& folder, const QString& source)
{
    mended m;
    const source_record from = sound_record_for(folder, source);
    const auto with_year_grades = [&](QByteArray record) {
        if (names_a_grade(record))
            return record;
        const QStringList grades = grades_of_the_year(folder);
        if (grades.isEmpty())
            return record;
        add_grades(m.text, grades);
        return with_grades(record, grades);
    };
    // The source's record; else a record of the year's grades, whose name is asked for; false
    // when there is neither.
    const auto take_source_or_year_grades = [&] {
        if (!from.record.isEmpty()) {
            m.text.add(QStringLiteral("; DIE SKOOLREKORD IS UIT '") + from.from + QStringLiteral("' GENEEM"),
                       QStringLiteral("; THE SCHOOL RECORD WAS TAKEN FROM '") + from.from + u'\'');
            m.bytes = from.record;
            return true;
        }
        const QByteArray record = with_year_grades(QByteArray(record_length, '\0'));
        if (!names_a_grade(record))
            return false;
        m.bytes = record;
        m.text.add(QStringLiteral(". DIE SKOOL SE NAAM WORD GEVRA"), QStringLiteral(". THE SCHOOL'S NAME IS ASKED FOR"));
        return true;
    };
    switch (found.state) {
    case school_file_state::cut: {
        const QString held = QString::number(found.bytes.size());
        const QString whole = QString::number(record_length);
        m.text.add(QStringLiteral("DIT EINDIG BINNE DIE SKOOLREKORD (") + held + QStringLiteral(" VAN ") +
                       whole + QStringLiteral(" GREPE); DIE VELDE WAT DIT HEEL HOU, IS BEHOU"),
                   QStringLiteral("IT ENDED INSIDE THE SCHOOL RECORD (") + held + QStringLiteral(" OF ") +
                       whole + QStringLiteral(" BYTES); THE FIELDS IT HELD WHOLE ARE KEPT"));
        if (from.record.isEmpty())
            m.text.add(QStringLiteral(" EN DIE ANDER LEEG GELAAT"),
                       QStringLiteral(" AND THE OTHERS LEFT BLANK"));
        else
            m.text.add(QStringLiteral(" EN DIE ANDER UIT '") + from.from + QStringLiteral("' GENEEM"),
                       QStringLiteral(" AND THE OTHERS TAKEN FROM '") + from.from + u'\'');
        m.bytes = with_year_grades(completed_school_record(found.bytes, from.record));
        break;
    }
    case school_file_state::unreadable:
        m.text.add(QStringLiteral("DIT HOU GEEN SKOOLREKORD NIE (LUKRAAKGREPE OF TEKS DAAROOR GESKRYF)"),
                   QStringLiteral("IT HELD NO SCHOOL RECORD (RANDOM BYTES OR TEXT WRITTEN OVER IT)"));
        if (!take_source_or_year_grades())
            m.text.add(QStringLiteral("; DIT IS NOU LEEG, EN DIE SKOOL SE NAAM WORD GEVRA"),
                       QStringLiteral("; IT IS NOW EMPTY, AND THE SCHOOL'S NAME IS ASKED FOR"));
        break;
    case school_file_state::other_encoding:
        m.text.add(QStringLiteral("DIT IS AS ") + found.encoding +
                       QStringLiteral(
                           "-TEKS GESTOOR; DIT IS TERUGGELEES EN IN DIE PROGRAMME SE EIE KODERING GESKRYF, "
                           "SONDER VERLIES"),
                   QStringLiteral("IT WAS SAVED AS ") + found.encoding +
                       QStringLiteral(
                           " TEXT; IT WAS READ BACK AND WRITTEN IN THE PROGRAMS' OWN ENCODING, WITH NOTHING "
                           "LOST"));
        m.bytes = found.bytes;
        break;
    case school_file_state::displaced: {
        const QString before = QString::number(
            read_file(school_file_path(folder)).value_or(QByteArray()).size() - record_length);
        m.text.add(QStringLiteral("DIE SKOOLREKORD STAAN AAN SY EINDE, NA ") + before +
                       QStringLiteral(" GREPE WAT GEEN REKORD IS NIE; DIT IS AS SY EERSTE REKORD GESKRYF"),
                   QStringLiteral("THE SCHOOL RECORD STOOD AT ITS END, AFTER ") + before +
                       QStringLiteral(" BYTES THAT ARE NO RECORD; IT WAS WRITTEN AS ITS FIRST RECORD"));
        m.bytes = found.bytes;
        break;
    }
    case school_file_state::without_grades: {
        const auto own = read_file(school_file_path(folder)).value_or(QByteArray());
        m.text.add(QStringLiteral("SY SKOOLREKORD NOEM GEEN GRAAD NIE"),
                   QStringLiteral("ITS SCHOOL RECORD NAMED NO GRADE"));
        QByteArray record = own.left(record_length);
        if (!from.record.isEmpty()) {
            m.text.add(QStringLiteral("; DIE VELDE WAT DIT LEEG LAAT, IS UIT '") + from.from +
                           QStringLiteral("' GENEEM"),
                       QStringLiteral("; THE FIELDS IT LEFT BLANK WERE TAKEN FROM '") + from.from + u'\'');
            record = filled_school_record(record, from.record);
        }
        record = with_year_grades(record);
        if (!names_a_grade(record)) {
            m.change = false;
            return m;
        }
        // Whatever the file holds after its first record stays as it is.
        m.bytes = record + own.mid(record_length);
        break;
    }
    case school_file_state::empty:
        m.text.add(QStringLiteral("DIT WAS LEEG"), QStringLiteral("IT WAS EMPTY"));
        if (!take_source_or_year_grades())
            m.change = false;
        break;
    case school_file_state::missing:
    case school_file_state::sound:
        m.change = false;
        break;
    }
    return m;
}

// The school file rewritten while no key of this run holds it open: the next open reads it anew.
bool write_school_file(const QString& folder, const QByteArray& bytes)
{
    if (data_file_open_in(QStringLiteral("SKL"), folder))
        close_data_file(keys::SKL.file_number);
    return write_file(school_file_path(folder), bytes);
}

} // namespace

bool mend_school_record(const QString& folder, const QString& source)
{
    // Read and decided under the hold: another workstation's mend of the same file is then
    // found done, and neither a second copy nor a second message is made.
    conversion_hold hold(school_file_path(folder), hold_for::repair);
    if (hold.busy())
        return false;
    school_file_reading found = read_school_file_of(folder);
    mended m = mend_for(found, folder, source);
    if (!m.change)
        return false;
    // A mend is due: the file itself is held up to its rename, and read again under the hold,
    // so that another workstation's store into it meanwhile is not written over.
    if (!hold.hold_file())
        return false;
    found = read_school_file_of(folder);
    m = mend_for(found, folder, source);
    if (!m.change)
        return false;
    const QString path = school_file_path(folder);
    // An empty file holds nothing to keep aside: the record written into it is told.
    if (found.state == school_file_state::empty) {
        if (!write_school_file(folder, m.bytes))
            return false;
        message_box(
            in_language(QStringLiteral("DIE LÊER '") + path +
                            QStringLiteral("' IS HERSTEL TERWYL DIT GELEES IS: ") + m.text.afrikaans + u'.',
                        QStringLiteral("THE FILE '") + path +
                            QStringLiteral("' WAS REPAIRED AS IT WAS READ: ") + m.text.english + u'.'),
            dialog_buttons::ok, dialog_icon::exclamation);
        return true;
    }
    repair_on_reading repair(path);
    if (!repair.copy_aside())
        return false;
    const bool ok =
        repair.written(write_school_file(folder, m.bytes), QStringLiteral("Skoolrekord herstel: ") + path,
                       QStringLiteral("School record repaired: ") + path);
    repair.finish(m.text.afrikaans, m.text.english);
    return ok;
}

bool mend_damaged_school_record(const QString& folder)
{
    switch (read_school_file_of(folder).state) {
    case school_file_state::unreadable:
    case school_file_state::other_encoding:
    case school_file_state::displaced:
    case school_file_state::cut:
        return mend_school_record(folder, whole_year_folder_before(folder));
    default:
        return false;
    }
}

} // namespace tavro
