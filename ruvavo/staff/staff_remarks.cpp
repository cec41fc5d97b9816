/*
 * Finds, reads and writes the rich-text files that hold staff remarks. A caller gets the path from
 * staff_remarks_file, passes it to load_staff_remarks, and keeps the text that returns so that it
 * can hand it to save_staff_remarks as the state it started from. Nothing is remembered here
 * between these calls.
 */
#include "ruvavo/staff/staff_remarks.h"

#include "common/datafiles/write_failures.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/stored_remark_check.h"
#include "platform/dialogs.h"
#include "platform/dos_attributes.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"

#include <QTextDocument>

namespace tavro {

QString staff_remarks_folder()
{
    return join_suite_path(staff_data_path, QStringLiteral("opmerkings"));
}

std::optional<QString> staff_remarks_file(const QString& post_number, bool private_remarks)
{
    const QString post = post_number.trimmed();
    if (post.isEmpty()) {
        // A new staff member has remarks once the record is saved.
        message_box(in_language(QStringLiteral("STOOR EERS DIE REKORD ..."), QStringLiteral("SAVE THE RECORD FIRST ...")));
        return std::nullopt;
    }
    const QString name = (private_remarks ? QStringLiteral("privaat_opmerkings.") : QStringLiteral("personeel_opmerkings.")) + post;
    const QString folder = staff_remarks_folder();
    const QString file = join_suite_path(folder, name);
    // The post number becomes part of a path, so it is tested twice before any file is touched: as
    // a name by itself, and by the parent folder of the finished path. Case is ignored because
    // Windows ignores it in names.
    if (!is_plain_file_name(post) || parent_suite_folder(file).compare(absolute_suite_path(folder), Qt::CaseInsensitive) != 0) {
        message_box(in_language(QStringLiteral("OPMERKINGS KAN NIE ONDER POSNOMMER %1 GEHOU WORD NIE!"),
                                QStringLiteral("REMARKS CANNOT BE KEPT UNDER POST NUMBER %1!"))
                        .arg(post),
                    dialog_buttons::ok, dialog_icon::critical);
        return std::nullopt;
    }
    return file;
}

// A file that could not be read and an empty one give the same empty text.
QString stored_staff_remarks(const QString& file)
{
    return decode_1252(read_file(file).value_or(QByteArray()));
}

QString load_staff_remarks(const QString& file, QTextDocument& document)
{
    // Cleared first, or a member without a file would be shown the remarks loaded before.
    document.clear();
    const auto bytes = read_file(file);
    if (bytes)
        read_rtf(*bytes, document);
    // Made from the same bytes as the document, so a change between two reads cannot slip past the
    // later check.
    return decode_1252(bytes.value_or(QByteArray()));
}

bool save_staff_remarks(const QString& file, const QTextDocument& document, bool private_remarks,
                        const QString& opened)
{
    // The stored text is read when the check asks for it, not when the remarks were opened. A
    // refusal ends the save before folder or file is touched.
    if (!may_replace_stored_remark(opened, [&] { return stored_staff_remarks(file); }))
        return false;
    const QString folder = parent_suite_folder(file);
    if (!folder_exists(folder))
        create_folder_path(folder);
    if (!write_file_replacing(file, write_rtf(document))) {
        message_box(with_write_failure_reason(
                        in_language(QStringLiteral("OPMERKINGS NIE GESTOOR NIE - DIE VORIGE BLY IN %1"),
                                    QStringLiteral("REMARKS NOT SAVED - THE EARLIER ONES STAY IN %1"))
                            .arg(suite_file_name(file))),
                    dialog_buttons::ok, dialog_icon::critical);
        return false;
    }
    // Marked only after a successful write, when the file is sure to exist.
    if (private_remarks)
        set_dos_hidden(file);
    return true;
}

} // namespace tavro
