#include "common/printing/form_options_file.h"

#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/write_failures.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <algorithm>
#include <optional>

namespace tavro {

namespace {

// A quote in a text box's text is written doubled so that it reads back whole; the RTF of a
// rich-text box holds none (the RTF writer escapes it), so its line is as it always was.
constexpr quote_rule option_quotes = quote_rule::doubled;

// The whole lines a file begins with; `read_to` is set to where they end.
std::vector<saved_control> read_lines(const QByteArray& bytes, qsizetype* read_to = nullptr)
{
    std::vector<saved_control> lines;
    settings_reader reader(bytes, option_quotes);
    qsizetype end = 0;
    while (!reader.at_end()) {
        const qsizetype start = reader.position();
        const value name = reader.next();
        const value index = reader.next();
        const value saved = reader.next();
        const std::optional<double> number = index.number();
        if (!name.is_text() || !index.is_text() || !number || *number != static_cast<int>(*number) ||
            saved.is_empty())
            break;
        lines.push_back({name.text_or_empty(), static_cast<int>(*number), saved,
                         bytes.mid(start, reader.position() - start)});
        end = reader.position();
    }
    if (read_to)
        *read_to = end;
    return lines;
}

// Whether the file holds more than its readable lines and blanks: what a write of the lines
// alone would lose.
bool holds_unread_bytes(const QString& path)
{
    const std::optional<QByteArray> bytes = read_file(path);
    if (!bytes)
        return false;
    qsizetype read_to = 0;
    read_lines(*bytes, &read_to);
    return std::any_of(bytes->begin() + read_to, bytes->end(), [](char c) {
        return c != '\0' && c != ' ' && c != '\r' && c != '\n' && c != '\t';
    });
}

} // namespace

QString form_options_folder()
{
    const QString base = running_program_name() == u"TAVRO-SCHOOL" ? general_data_path : grade_year_path;
    return base + QStringLiteral("\\opsies");
}

QString form_options_file(const QString& form_name)
{
    return form_options_folder() + u'\\' + form_name.trimmed() + QStringLiteral("_opsies_v2.txt");
}

QString old_form_options_file(const QString& form_name)
{
    return form_options_folder() + u'\\' + form_name.trimmed() + QStringLiteral("_opsies.txt");
}

std::vector<saved_control> read_form_options(const QString& form_name, bool* old_file)
{
    if (old_file)
        *old_file = false;
    if (const std::optional<QByteArray> bytes = read_file(form_options_file(form_name)))
        return read_lines(*bytes);
    if (const std::optional<QByteArray> bytes = read_file(old_form_options_file(form_name))) {
        if (old_file)
            *old_file = true;
        return read_lines(*bytes);
    }
    return {};
}

saved_control renamed_line(const saved_control& line, const QString& name, int index)
{
    settings_reader reader(line.stored_bytes, option_quotes);
    reader.next();
    reader.next();
    settings_writer writer(option_quotes);
    writer.write_record({value(name), value(static_cast<std::int32_t>(index))});
    QByteArray bytes = writer.bytes();
    bytes.chop(2); // the record's line end: the value follows
    return {name, index, line.saved, bytes + ',' + line.stored_bytes.mid(reader.position())};
}

bool write_form_options(const QString& form_name, const std::vector<saved_control>& lines)
{
    settings_writer writer(option_quotes);
    for (const saved_control& line : lines) {
        if (!line.stored_bytes.isEmpty())
            writer.write_bytes(line.stored_bytes.endsWith('\n') ? line.stored_bytes
                                                                : line.stored_bytes + "\r\n");
        else
            writer.write_record({value(line.name), value(static_cast<std::int32_t>(line.index)), line.saved});
    }
    const QString path = form_options_file(form_name);
    const QString old_path = old_form_options_file(form_name);
    // Made by the first save, not by a look at the options.
    if (const QString folder = form_options_folder(); !folder_exists(folder))
        create_folder(folder);
    // The file the lines were read from, when it holds more than they do, is kept aside first:
    // only readable lines are written back.
    const QString read_from = file_exists(path) ? path : old_path;
    std::optional<repair_on_reading> repair;
    if (holds_unread_bytes(read_from)) {
        repair.emplace(read_from);
        repair->before_store(QStringLiteral("DIE VERANDERDE OPSIES IS NIE GESTOOR NIE"),
                             QStringLiteral("THE CHANGED OPTIONS ARE NOT SAVED"));
        if (!repair->copy_aside())
            return false;
    }
    const bool written = write_file_replacing(path, writer.bytes());
    if (repair) {
        repair->written(written, QStringLiteral("OPSIES %1: NET DIE LEESBARE REËLS GESKRYF").arg(form_name.trimmed()),
                        QStringLiteral("OPTIONS %1: ONLY THE READABLE LINES WRITTEN").arg(form_name.trimmed()));
        repair->finish(QStringLiteral("DIE OPSIELÊER HET REËLS GEHOU WAT NIE GELEES KAN WORD NIE; NET DIE "
                                      "LEESBARE IS GESKRYF."),
                       QStringLiteral("THE OPTIONS FILE HELD LINES THAT CANNOT BE READ; ONLY THE READABLE ONES "
                                      "WERE WRITTEN."));
    }
    // A repair has said its own failure.
    if (!written && !repair) {
        message_box(with_write_failure_reason(in_language(
                        QStringLiteral("DIE LÊER ") + path + QStringLiteral(" KON NIE GESKRYF WORD NIE!"),
                        QStringLiteral("THE FILE ") + path + QStringLiteral(" COULD NOT BE WRITTEN!"))),
                    dialog_buttons::ok, dialog_icon::critical);
        return false;
    }
    if (!written)
        return false;
    if (file_exists(old_path))
        delete_file(old_path);
    return true;
}

} // namespace tavro
