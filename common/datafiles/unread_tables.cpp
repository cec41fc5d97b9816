#include "common/datafiles/unread_tables.h"

#include "common/datafiles/open_table.h"
#include "common/services/language.h"

namespace tavro {

unread_tables::unread_tables()
    : m_close_outs(table_close_outs())
{
}

void unread_tables::add(const QString& grade)
{
    if (!m_grades.contains(grade))
        m_grades.append(grade);
}

bool unread_tables::closed_out() const
{
    return table_close_outs() != m_close_outs;
}

void unread_tables::add_records(const QString& grade, int count)
{
    add_unread(grade, count, false);
}

void unread_tables::add_file(const QString& file_name)
{
    if (!m_files.contains(file_name))
        m_files.append(file_name);
}

void unread_tables::add_file_records(const QString& file_name, int count)
{
    add_unread(file_name, count, true);
}

void unread_tables::add_unread(const QString& name, int count, bool file)
{
    if (count <= 0)
        return;
    for (unread_records& r : m_records) {
        if (r.name == name && r.file == file) {
            r.count += count;
            return;
        }
    }
    m_records.append({name, count, file});
}

QString unread_tables::note() const
{
    QStringList parts;
    if (!m_grades.isEmpty()) {
        const bool one = m_grades.size() == 1;
        const QString list = m_grades.join(QStringLiteral(", "));
        parts << in_language((one ? QStringLiteral("GRAAD ") : QStringLiteral("GRADE ")) + list +
                                 QStringLiteral(" NIE GELEES NIE"),
                             (one ? QStringLiteral("GRADE ") : QStringLiteral("GRADES ")) + list +
                                 QStringLiteral(" NOT READ"));
    }
    for (const QString& file : m_files)
        parts << file + in_language(QStringLiteral(" NIE GELEES NIE"), QStringLiteral(" NOT READ"));
    for (const auto& [name, count, file] : m_records) {
        const QString what = QString::number(count) +
                             in_language(count == 1 ? QStringLiteral(" REKORD NIE GELEES NIE")
                                                    : QStringLiteral(" REKORDS NIE GELEES NIE"),
                                         count == 1 ? QStringLiteral(" RECORD NOT READ")
                                                    : QStringLiteral(" RECORDS NOT READ"));
        const QString whose = file ? name : in_language(QStringLiteral("GRAAD "), QStringLiteral("GRADE ")) + name;
        parts << whose + QStringLiteral(": ") + what;
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace tavro
