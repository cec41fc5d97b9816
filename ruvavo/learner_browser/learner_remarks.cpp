#include "ruvavo/learner_browser/learner_remarks.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/stored_change.h"
#include "common/datafiles/write_failures.h"
#include "common/records/family_file.h"
#include "common/records/family_lookups.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/stored_remark_check.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"

#include <array>

namespace tavro {

namespace {

constexpr std::array<const char*, 4> memo_fields = {"PD_MEMO", "PX_MMO_O_B", "PX_MMO_OND", "PX_MMO_MDS"};

void report_remark_not_saved(const QString& what, const QString& detail = QString(),
                             int error = last_write_error())
{
    message_box(
        with_write_failure_reason(in_language(QStringLiteral("DIE OPMERKING IS NIE GESTOOR NIE: "),
                                              QStringLiteral("THE REMARK WAS NOT SAVED: ")) +
                                      what + (detail.isEmpty() ? QString() : QStringLiteral("\r\n") + detail),
                                  error),
        dialog_buttons::ok, dialog_icon::critical);
}

void report_no_family()
{
    message_box(in_language(QStringLiteral("GEEN GESIN VIR HIERDIE LEERDER GEVIND NIE ..."),
                            QStringLiteral("NO FAMILY FOUND FOR THIS LEARNER ...")),
                dialog_buttons::ok, dialog_icon::exclamation);
}

// The family's record number in the family file as it is now: the one the page found, unless
// another program of the suite has since rewritten the file and the family moved.
std::optional<int> family_record_now(const family_remark_file& file)
{
    // Opened again first when another workstation's compaction put a new file in the name's
    // place (the index with it): the record is judged in the file the store will write.
    open_data_files(QStringLiteral("GSN"), family_data_path);
    QString key;
    if (stored_family_notes_name(file.family_record, &key) &&
        key.compare(file.family_key, Qt::CaseInsensitive) == 0)
        return file.family_record;
    const int n = family_record_index(QStringLiteral("H"), file.family_key, false);
    return n >= 1 ? std::optional<int>(n) : std::nullopt;
}

// The name of the remarks file at the path, as the family record holds it.
QString notes_name_of(const QString& path)
{
    QString name = path.mid(path.lastIndexOf(u'\\') + 1);
    name.chop(4); // ".txt"
    return name;
}

} // namespace

QString remark_field(int option)
{
    if (option < 1 || option > 4)
        return QString();
    return QLatin1String(memo_fields[static_cast<std::size_t>(option - 1)]);
}

std::optional<QString> read_learner_remark(data_control& ppl_dta, int option)
{
    try {
        // An edit reads the row from the file.
        dbase_table& row = ppl_dta.recordset();
        row.edit();
        const value v = row.field(remark_field(option));
        row.cancel_update();
        if (v.is_null())
            return std::nullopt;
        return v.text_or_empty();
    } catch (const dbase_error&) {
        return std::nullopt;
    }
}

// No record lock is taken: the remark is checked against the one the page opened instead, so
// a marks sheet open elsewhere, or a lock left behind, never keeps a remark from being saved.
bool write_learner_remark(data_control& ppl_dta, int option, const QString& remark, const QString& opened)
{
    if (!may_replace_stored_remark(opened,
                                   [&] { return read_learner_remark(ppl_dta, option).value_or(QString()); }))
        return false;
    try {
        dbase_table& row = ppl_dta.recordset();
        row.edit();
        try {
            row.set_field(remark_field(option), value(remark));
            row.update();
            return true;
        } catch (const dbase_error&) {
            row.cancel_update();
            throw;
        }
    } catch (const dbase_error& e) {
        report_remark_not_saved(ppl_dta.table_path(), e.description());
    }
    return false;
}

family_remark_file learner_family_remarks_file(const data_control& ppl_dta)
{
    QString key;
    try {
        const dbase_table& row = ppl_dta.recordset();
        key = family_key(field_text(row.field(u"pd_o_van")), field_text(row.field(u"pd_o_vrltr")),
                         field_text(row.field(u"pd_o_titel")));
    } catch (const dbase_error&) {
    }
    open_data_files(QStringLiteral("GSN"), family_data_path);
    if (key.trimmed().isEmpty() || !keys::GSN.is_open() || !read_family_by_key(key)) {
        report_no_family();
        return {};
    }
    family_remark_file file{QString(), current_family_record_number, family_key(keys::GSN.record)};
    const QString folder = join_suite_path(family_data_path, QStringLiteral("opmerkings"));
    if (!folder_exists(folder) && !create_folder_path(folder)) {
        report_remark_not_saved(folder);
        return {};
    }
    file.path = family_notes_path(family_notes_name());
    if (file.path.isEmpty())
        report_remark_not_saved(folder);
    return file;
}

QString read_family_remark(const QString& path)
{
    const auto bytes = read_file(path);
    if (!bytes)
        return QString();
    const QString text = decode_1252(*bytes);
    const qsizetype open = text.indexOf(u'"');
    if (open < 0)
        return QString();
    const qsizetype close = text.indexOf(u'"', open + 1);
    return text.mid(open + 1, close < 0 ? -1 : close - open - 1);
}

bool write_family_remark(family_remark_file& file, const QString& remark, const QString& opened)
{
    // The closing quote follows the RTF's closing brace, with no line end between them.
    QString text = remark;
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    const QByteArray bytes = '"' + encode_1252(text) + "\"\r\n";
    // A second round only when another workstation named the file between the look and the
    // store: its remark is then asked about.
    for (int round = 0; round < 3; ++round) {
        const std::optional<int> n = family_record_now(file);
        if (!n) {
            report_no_family();
            return false;
        }
        const std::optional<QString> named = stored_family_notes_name(*n);
        if (named && !named->isEmpty())
            file.path = family_notes_path(*named);
        if (!may_replace_stored_remark(opened, [&] { return read_family_remark(file.path); }))
            return false;
        const QString name = notes_name_of(file.path);
        const QString folder = file.path.left(file.path.lastIndexOf(u'\\'));
        // A family's first remark also names its file in the family's record: one change.
        stored_change change;
        const QString stored = store_family_notes_name(*n, name, file.family_key);
        const bool named_meanwhile = !stored.isEmpty() && stored != name;
        if (stored.isEmpty() || named_meanwhile || (!folder_exists(folder) && !create_folder_path(folder)) ||
            !write_file(file.path, bytes))
            change.cancel();
        if (change.finish_quietly())
            return true;
        if (named_meanwhile) {
            file.path = family_notes_path(stored);
            continue;
        }
        report_remark_not_saved(file.path, change.put_back_note(), change.error());
        return false;
    }
    report_remark_not_saved(file.path);
    return false;
}

} // namespace tavro
