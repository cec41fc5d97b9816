/*
 * Works out the texts that windows show about the running program: its caption with year and data
 * folder, and its version from the version list. Both are chosen by running_program_name, and the
 * year, grade and folders come from globals, which must be set before a window asks. The web
 * address is read from the settings file at each call.
 */
#include "common/services/form_context.h"

#include "common/services/ftp_download.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"

#include <QCoreApplication>

namespace tavro {

QString maker_web_address()
{
    return load_update_server_settings().updates_page.trimmed();
}

namespace {

const QString separator = QStringLiteral("  *  ");

QString bracketed(const QString& path)
{
    return QStringLiteral(" (") + path.trimmed() + u')';
}

} // namespace

data_context data_context_for(const QString& caption, bool year_only)
{
    const QString program = running_program_name();
    if (program == u"TAVRO-RUVAVO" || program == u"TAVRO-BEHAVIOUR" || program == u"TAVRO-NIMBA") {
        if (year_only)
            return {caption + separator + working_year + bracketed(admin_data_path), value(working_year)};
        // Without a grade (the main menu, a chooser before its choice) the year alone, not "GR. /2026".
        const QString grade = working_grade.trimmed();
        // Grade 7 in 2026 gives "GR. 7/2026".
        const QString context =
            grade.isEmpty() ? working_year : QStringLiteral("GR. ") + grade + u'/' + working_year;
        return {caption + separator + context + bracketed(admin_data_path), value(context)};
    }
    if (program == u"TAVRO-ROSTER" || program == u"TAVRO-STAFF")
        return {caption + separator + working_year + bracketed(staff_data_path), value(working_year)};
    // Here and for the next program the program's name takes the caption's place; the caller's
    // caption is not used.
    if (program == u"TAVRO_FUNDS")
        return {program + separator + working_year + bracketed(funds_data_path), value(working_year)};
    if (program == u"TAVRO-MEDIA")
        return {program + separator + working_year + bracketed(media_data_path), value(working_year)};
    // Any other program keeps its caption as given and gets an empty value.
    return {caption, value()};
}

QString internet_version_list_file()
{
    return join_suite_path(program_folder, QStringLiteral("Internet_Versions.txt"));
}

QString kept_internet_version_list_file()
{
    return join_suite_path(program_data_folder, QStringLiteral("Internet_Versions.txt"));
}

QString internet_version_text()
{
    if (program_folder.isEmpty() || !file_exists(internet_version_list_file()))
        return QString();
    // The result of the copy is not looked at: the list is read from the program folder either
    // way.
    if (!program_data_folder.isEmpty())
        copy_file(internet_version_list_file(), kept_internet_version_list_file());
    const auto bytes = read_file(internet_version_list_file());
    if (!bytes)
        return QString();
    QString text = decode_1252(*bytes);
    text.remove(u'\r');
    // Without line breaks the list is one run of name, version, name, version, so names stand at
    // even indexes.
    text.remove(u'\n');
    const QStringList items = text.split(u',');
    QString name = running_program_name();
    // TAVRO_FUNDS is looked up as TAVRO-FUNDS.
    name.replace(u'_', u'-');
    // Names are looked for up to the third-last item, as the list has always been read.
    QString version;
    bool found = false;
    for (qsizetype i = 0; i + 2 < items.size(); i += 2) {
        // The loop goes on after a match, so of a name listed twice the later version counts.
        if (items[i].trimmed() == name) {
            version = items[i + 1];
            found = true;
        }
    }
    if (!found)
        return QString();
    version.remove(u'"');
    const QString major = QCoreApplication::applicationVersion().section(u'.', 0, 0);
    // Application version 4.2.1 with the list entry 15 gives "4.15".
    return major + u'.' + version;
}

} // namespace tavro
