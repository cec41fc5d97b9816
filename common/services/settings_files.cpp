/*
 * Reads and stores settings files so that a damaged one still gives its whole lines and is not
 * overwritten without a copy. Each path reduces the bytes to their readable lines and compares the
 * two: equal means whole, different means damaged. A plain read only tells the user, while reads
 * that come before a rewrite, and the store itself, first copy the damaged file aside. The
 * readers' messages share one once-a-run check for each path, so the user is not told again at
 * every read.
 */
#include "common/services/settings_files.h"

#include "common/datafiles/random_file.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/write_failures.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"

#include <algorithm>

namespace tavro {

namespace {

// Shows its box at every call; the once-a-run check belongs to the callers. The tail says what
// becomes of the file, which is either left alone or kept as a copy.
void tell_unreadable(const QString& path, const QString& afrikaans_tail, const QString& english_tail)
{
    message_box(in_language(QStringLiteral("DIE INSTELLINGSLÊER '") + path +
                                QStringLiteral("' KAN NIE GELEES WORD NIE: DIT IS NIE 'N TEKSLÊER VAN "
                                               "INSTELLINGS NIE.\r\n\r\n") +
                                afrikaans_tail,
                            QStringLiteral("THE SETTINGS FILE '") + path +
                                QStringLiteral("' CANNOT BE READ: IT IS NOT A TEXT FILE OF SETTINGS.\r\n\r\n") +
                                english_tail),
                dialog_buttons::ok, dialog_icon::exclamation);
}

} // namespace

void report_unreadable_settings_file(const QString& path)
{
    // The "settings" tag is the one readable_part and tell_kept use too, so whichever speaks first
    // for a path silences the others for the rest of the run.
    if (first_report_of(path, "settings"))
        tell_unreadable(path, QStringLiteral("DIE LÊER BLY SOOS DIT IS, EN NIKS DAARVAN WORD GEBRUIK NIE."),
                        QStringLiteral("THE FILE IS LEFT AS IT IS, AND NOTHING OF IT IS USED."));
}

namespace {

int line_count(const QByteArray& lines)
{
    // A last line without a line end counts as well: "a\nb" gives 1 + 1 = 2, "a\nb\n" gives 2 + 0
    // = 2, and empty bytes give 0.
    return int(lines.count('\n') + (lines.endsWith('\n') || lines.isEmpty() ? 0 : 1));
}

QString lines_used_afrikaans(const QByteArray& lines)
{
    return QStringLiteral("SY EERSTE ") + QString::number(line_count(lines)) +
           QStringLiteral(" REËLS WORD GEBRUIK, DIE RES NIE");
}

QString lines_used_english(const QByteArray& lines)
{
    return QStringLiteral("ITS FIRST ") + QString::number(line_count(lines)) +
           QStringLiteral(" LINES ARE USED, THE REST IS NOT");
}

// The tail follows the full stop directly, so a tail that is not empty must bring its own line
// breaks, as tell_kept does.
void tell_damaged(const QString& path, const QByteArray& lines, const QString& afrikaans_tail,
                  const QString& english_tail)
{
    message_box(in_language(QStringLiteral("DIE INSTELLINGSLÊER '") + path +
                                QStringLiteral("' IS BESKADIG NA SY LAASTE VOLLEDIGE REËL: ") +
                                lines_used_afrikaans(lines) + QStringLiteral(".") + afrikaans_tail,
                            QStringLiteral("THE SETTINGS FILE '") + path +
                                QStringLiteral("' IS DAMAGED AFTER ITS LAST WHOLE LINE: ") +
                                lines_used_english(lines) + QStringLiteral(".") + english_tail),
                dialog_buttons::ok, dialog_icon::exclamation);
}

// Said once a run, naming the copy a reader whose program writes the file anew has kept.
void tell_kept(const QString& path, const QByteArray& lines, const QString& copy)
{
    if (!first_report_of(path, "settings"))
        return;
    const QString afrikaans_kept = QStringLiteral("DIT IS BEWAAR AS '") + copy + QStringLiteral("'.");
    const QString english_kept = QStringLiteral("IT IS KEPT AS '") + copy + QStringLiteral("'.");
    // With no line to use, the damaged text would speak of the first 0 lines, so the unreadable
    // text is used instead.
    if (lines.isEmpty())
        tell_unreadable(path, QStringLiteral("NIKS DAARVAN WORD GEBRUIK NIE; ") + afrikaans_kept,
                        QStringLiteral("NOTHING OF IT IS USED; ") + english_kept);
    else
        tell_damaged(path, lines, QStringLiteral("\r\n\r\n") + afrikaans_kept,
                     QStringLiteral("\r\n\r\n") + english_kept);
}

} // namespace

namespace {

// The whole readable lines before the first damage, an item left open included.
QByteArray whole_lines(const QByteArray& bytes)
{
    return lines_with_whole_items(readable_settings_lines(bytes));
}

bool whole_settings(const QByteArray& bytes)
{
    // Both tests are needed: text can pass the first and still hold an item left open, which shows
    // only when lines_with_whole_items gives back something other than the readable lines.
    return is_settings_text(bytes) && whole_lines(bytes) == readable_settings_lines(bytes);
}

} // namespace

bool is_whole_settings_file(const QByteArray& bytes)
{
    return whole_settings(bytes);
}

std::optional<QByteArray> readable_part(const QString& path, const QByteArray& bytes)
{
    if (whole_settings(bytes))
        return bytes;
    // From here the file is damaged. With no whole line the result is empty and nothing is said,
    // because the caller reports that case; otherwise the lines are given at every read, though
    // the message comes once.
    const QByteArray lines = whole_lines(bytes);
    if (lines.isEmpty())
        return std::nullopt;
    if (first_report_of(path, "settings"))
        tell_damaged(path, lines, QString(), QString());
    return lines;
}

namespace {

// Keeps a damaged file aside (its readable lines given) and names the copy once it is kept.
// Whether the copy exists.
bool keep_damaged_aside(const QString& path, const QByteArray& lines, const QString& store_afrikaans = QString(),
                        const QString& store_english = QString())
{
    repair_on_reading copy(path);
    // Only the English text is tested, so the two texts must be given together or both left out.
    if (!store_english.isEmpty())
        copy.before_store(store_afrikaans, store_english);
    // Without a copy the user has been told why. A change that is put back takes the copy with
    // it: the file is named again at its next read.
    if (!copy.copy_aside())
        return false;
    // Everything is captured by value, because the message may come after this function has
    // returned and `copy` is gone.
    when_change_kept([path, lines, kept = copy.copy_path()] { tell_kept(path, lines, kept); });
    return true;
}

// Turns "no readable line" into an empty optional, so that a caller does not take it for a
// settings file that is simply empty.
std::optional<QByteArray> given(const QByteArray& lines)
{
    if (lines.isEmpty())
        return std::nullopt;
    return lines;
}

} // namespace

// Callers must go by may_write, not by whether lines came back. Lines are also absent when
// read_file gave nothing, or when a damaged file had no whole line but was copied aside, and in
// both cases the store may go ahead.
settings_before_store read_settings_file_before_store(const QString& path, const QString& afrikaans,
                                                      const QString& english)
{
    auto bytes = read_file(path);
    if (!bytes || whole_settings(*bytes))
        return {bytes, true};
    const QByteArray lines = whole_lines(*bytes);
    if (!keep_damaged_aside(path, lines, afrikaans, english))
        return {std::nullopt, false};
    return {given(lines), true};
}

std::optional<QByteArray> read_settings_file_keeping_copy(const QString& path,
                                                          const std::function<QByteArray(const QByteArray&)>& readable)
{
    auto bytes = read_file(path);
    if (!bytes)
        return bytes;
    const QByteArray lines = readable(*bytes);
    // The caller's own rule decides here, not whole_settings: if it hands back every byte, the
    // file counts as whole and no copy is made. If it keeps 40 bytes of 55, the file is copied
    // aside and the 40 are given.
    if (lines == *bytes)
        return bytes;
    // Without a copy the writes that follow are refused: the file is left as it is.
    keep_damaged_aside(path, lines);
    return given(lines);
}

bool store_settings_file(const QString& path, const QByteArray& bytes)
{
    const auto old = read_file(path);
    // A damaged file that already holds exactly the bytes to be stored loses nothing by the write,
    // so it needs no copy.
    if (old && !whole_settings(*old) && *old != bytes) {
        repair_on_reading copy(path);
        copy.before_store(QStringLiteral("DIE INSTELLINGS IS NIE GESTOOR NIE"),
                          QStringLiteral("THE SETTINGS ARE NOT STORED"));
        // The copy has to exist before the write below replaces the only other holder of the old
        // content; returning here leaves the file untouched.
        if (!copy.copy_aside())
            return false;
        // This message does not pass through first_report_of, so the copy is named even if a
        // reader has already reported the file in this run.
        when_change_kept([path, kept = copy.copy_path()] {
            message_box(
                in_language(
                    QStringLiteral("DIE INSTELLINGSLÊER '") + path +
                        QStringLiteral("', WAT NIE HEELTEMAL GELEES KON WORD NIE, WORD OORGESKRYF. "
                                       "SOOS DIT WAS, IS DIT BEWAAR AS '") +
                        kept + QStringLiteral("'."),
                    QStringLiteral("THE SETTINGS FILE '") + path +
                        QStringLiteral("', WHICH COULD NOT BE READ WHOLE, IS WRITTEN ANEW. AS IT WAS, "
                                       "IT IS KEPT AS '") +
                        kept + QStringLiteral("'.")),
                dialog_buttons::ok, dialog_icon::exclamation);
        });
    }
    return write_stored_file(path, bytes);
}

std::optional<QByteArray> read_settings_file(const QString& path)
{
    // A folder standing under the file's name is reported, but the read still goes on and its
    // result decides what is returned.
    if (folder_exists(path))
        report_folder_in_the_way(path);
    const auto bytes = read_file(path);
    if (!bytes)
        return bytes;
    const auto part = readable_part(path, *bytes);
    // readable_part has already told of a file it could use in part, so one read does not give
    // both messages.
    if (!part)
        report_unreadable_settings_file(path);
    return part;
}

} // namespace tavro
