#include "ruvavo/staff/staff_file_upkeep.h"

#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/random_file.h"
#include "common/records/staff_files.h"
#include "common/records/staff_lists.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/record_locks.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QSet>

#include <cstring>
#include <optional>

namespace tavro {

namespace {

const QString general_file = QStringLiteral("prs_alg_random.txt");
const QString name_index_file = QStringLiteral("prs_nme_random.txt");
const QString general_work_file = QStringLiteral("prs_alg_random.new");
const QString name_index_work_file = QStringLiteral("prs_nme_random.new");

QString in_staff_folder(const QString& name)
{
    return join_suite_path(staff_data_path, name);
}

std::int16_t post_level_from_years(const staff_general_record& r)
{
    if (r.years_as_principal > 0)
        return 4;
    if (r.years_as_senior_deputy > 0 || r.years_as_deputy_principal > 0)
        return 3;
    if (r.years_as_department_head > 0)
        return 2;
    return 1;
}

staff_additional_index index_additional_records()
{
    staff_additional_index index;
    auto& additional = keys::PRSADD;
    for (int n = 1; n <= additional.record_count; ++n) {
        if (!additional.read(n))
            continue;
        const QString post = trimmed_field_text(additional.record.staff_code);
        if (!post.isEmpty() && !index.contains(post))
            index.insert(post, n);
    }
    return index;
}

// False when the append failed (reported).
bool append_additional_record(const staff_general_record& general, const QString& post,
                              staff_additional_index& index)
{
    // A new record starts blank: nothing of the record last read (its qualification codes
    // included) reaches it.
    auto& additional = keys::PRSADD;
    additional.record = blank_staff_additional_record();
    additional.record.staff_code.set(post);
    additional.record.post_level = post_level_from_years(general);
    QString names = trimmed_field_text(general.first_names);
    additional.record.preferred_name.set(first_word_of(names));
    const int n = additional.append();
    if (n == 0) {
        report_staff_file_not_written(QStringLiteral("prs_add_random.txt"));
        return false;
    }
    index.insert(post, n);
    return true;
}

bool is_kept(const staff_general_record& r)
{
    const bool named = !trimmed_field_text(r.title).isEmpty() ||
                       !trimmed_field_text(r.first_names).isEmpty() ||
                       !trimmed_field_text(r.surname).isEmpty();
    return named && !trimmed_field_text(r.post_number).isEmpty() && trimmed_field_text(r.status_mark) != u"D";
}

staff_teaching_record name_index_record(const staff_general_record& r, const QString& post)
{
    staff_teaching_record record;
    std::memset(static_cast<void*>(&record), ' ', sizeof record);
    record.staff_code.set(post);
    QString names = trimmed_field_text(r.first_names);
    record.staff_name.set(trimmed_field_text(r.title) + u' ' + first_word_of(names) + u' ' +
                          trimmed_field_text(r.surname));
    return record;
}

void report_compaction_failure(const QString& file_name)
{
    message_box(in_language(QStringLiteral("DIE PERSONEELLÊERS IS NIE OPGERUIM NIE: ") + file_name +
                                QStringLiteral(" KON NIE GELEES OF GESKRYF WORD NIE.\r\n\r\n") +
                                general_file + QStringLiteral(" EN ") + name_index_file +
                                QStringLiteral(" BLY SOOS HULLE WAS."),
                            QStringLiteral("THE STAFF FILES WERE NOT TIDIED UP: ") + file_name +
                                QStringLiteral(" COULD NOT BE READ OR WRITTEN.\r\n\r\n") + general_file +
                                QStringLiteral(" AND ") + name_index_file +
                                QStringLiteral(" ARE LEFT AS THEY WERE.")),
                dialog_buttons::ok, dialog_icon::critical);
}

struct compacted_files {
    QByteArray general;
    QByteArray name_index;
};

// The kept records of the open general file, renumbered, with their name-index records.
std::optional<compacted_files> compacted_general_file(QStringList& prs_lys)
{
    compacted_files out;
    QSet<QString> reserved;
    auto& general = keys::PRSALG;
    for (int n = 1; n <= general.record_count; ++n) {
        if (!general.read(n))
            return std::nullopt;
        staff_general_record r = general.record;
        if (!is_kept(r))
            continue;
        QString post = trimmed_field_text(r.post_number);
        if (post.endsWith(u'D'))
            post.remove(u'D');
        bool dropped = false;
        while (reserved.contains(post)) {
            if (post.contains(u'D')) {
                dropped = true;
                break;
            }
            post += u'D';
        }
        if (dropped)
            continue;
        reserved.insert(post);
        prs_lys << post;
        r.post_number.set(post);
        out.general += record_bytes(r);
        out.name_index += record_bytes(name_index_record(r, post));
    }
    return out;
}

// Both work files are written whole before either replaces its file.
bool replace_general_files(const compacted_files& files)
{
    const QString general_work = in_staff_folder(general_work_file);
    const QString names_work = in_staff_folder(name_index_work_file);
    const auto discard = [&] {
        delete_file(general_work);
        delete_file(names_work);
    };
    for (const QString& name : {general_file, name_index_file}) {
        if (file_exists(in_staff_folder(name)) && !copy_to_save_folder(staff_data_path, name)) {
            report_compaction_failure(join_suite_path(QStringLiteral("save"), name));
            return false;
        }
    }
    if (!write_file(general_work, files.general)) {
        discard();
        report_compaction_failure(general_work_file);
        return false;
    }
    if (!write_file(names_work, files.name_index)) {
        discard();
        report_compaction_failure(name_index_work_file);
        return false;
    }
    if (!replace_file(general_work, in_staff_folder(general_file))) {
        discard();
        report_compaction_failure(general_file);
        return false;
    }
    if (!replace_file(names_work, in_staff_folder(name_index_file))) {
        delete_file(names_work);
        // The general file goes back to its copy, so the index still matches it.
        copy_file(join_suite_path(save_folder_of(staff_data_path), general_file),
                  in_staff_folder(general_file));
        report_compaction_failure(name_index_file);
        return false;
    }
    return true;
}

} // namespace

void report_staff_file_not_written(const QString& file_name)
{
    message_box(in_language(QStringLiteral("DIE PERSONEELLÊER ") + file_name +
                                QStringLiteral(" KON NIE GESKRYF WORD NIE.\r\n\r\nDIT BLY SOOS DIT WAS."),
                            QStringLiteral("THE STAFF FILE ") + file_name +
                                QStringLiteral(" COULD NOT BE WRITTEN.\r\n\r\nIT IS LEFT AS IT WAS.")),
                dialog_buttons::ok, dialog_icon::critical);
}

staff_additional_index open_staff_browser_files()
{
    open_staff_files(QStringLiteral("PRSALG"));
    auto& general = keys::PRSALG;
    if (general.record_count == 0)
        return {};
    open_staff_files(QStringLiteral("PRSADD"));
    staff_additional_index index = index_additional_records();
    open_staff_files(QStringLiteral("PRSVAK"));

    QSet<QString> seen;
    for (int n = 1; n <= general.record_count; ++n) {
        if (!general.read(n))
            continue;
        const QString post = trimmed_field_text(general.record.post_number);
        if (post.isEmpty() || seen.contains(post))
            continue;
        seen.insert(post);
        // A file that refuses one append refuses the rest: it is reported once.
        if (!index.contains(post) && !append_additional_record(general.record, post, index))
            break;
    }
    open_staff_files(QStringLiteral("PRSNME"));
    return index;
}

void compact_staff_files(QStringList& prs_lys)
{
    const auto close_files = [] {
        close_data_file(keys::PRSALG.file_number);
        close_data_file(keys::PRSNME.file_number);
        close_data_file(keys::BHRLGM.file_number);
    };
    const auto held = lock_held_by_other_user(QStringLiteral("STAFF"));
    if (!held || *held) {
        close_files();
        return;
    }
    open_staff_files(QStringLiteral("PRSALG"));
    prs_lys.clear();
    const auto files = compacted_general_file(prs_lys);
    close_files();
    if (!files) {
        report_compaction_failure(general_file);
        return;
    }
    // Files that the rewrite would give back unchanged are left alone.
    if (read_file(in_staff_folder(general_file)) == files->general &&
        read_file(in_staff_folder(name_index_file)) == files->name_index)
        return;
    replace_general_files(*files);
}

} // namespace tavro
