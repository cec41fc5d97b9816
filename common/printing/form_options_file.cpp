#include "common/printing/form_options_file.h"

#include "common/datafiles/write_failures.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

namespace tavro {

namespace {

// A quote in a text box's text is written doubled so that it reads back whole; the RTF of a
// rich-text box holds none (the RTF writer escapes it), so its line is as it always was.
constexpr quote_rule option_quotes = quote_rule::doubled;

std::vector<saved_control> read_lines(const QByteArray& bytes)
{
    std::vector<saved_control> lines;
    settings_reader reader(bytes, option_quotes);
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
    }
    return lines;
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
    // Made by the first save, not by a look at the options.
    if (const QString folder = form_options_folder(); !folder_exists(folder))
        create_folder(folder);
    if (!write_file_replacing(path, writer.bytes())) {
        message_box(with_write_failure_reason(in_language(
                        QStringLiteral("DIE LÊER ") + path + QStringLiteral(" KON NIE GESKRYF WORD NIE!"),
                        QStringLiteral("THE FILE ") + path + QStringLiteral(" COULD NOT BE WRITTEN!"))),
                    dialog_buttons::ok, dialog_icon::critical);
        return false;
    }
    const QString old_path = old_form_options_file(form_name);
    if (file_exists(old_path))
        delete_file(old_path);
    return true;
}

} // namespace tavro
