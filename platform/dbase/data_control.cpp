/*
 * Turns a folder and a table name into an open dbase_table and owns it until it is closed or
 * replaced. Changed settings do nothing until refresh reads them. A reference taken from recordset
 * is dead after the next refresh or close_database.
 */
#include "platform/dbase/data_control.h"

#include "platform/suite_path.h"

namespace tavro {

data_control::data_control(const QString& name) : m_name(name), m_caption(name)
{
}

data_control::~data_control() = default;

QString data_control::table_path() const
{
    QString file = m_record_source.trimmed();
    if (!suite_file_name(file).contains(u'.'))
        file += QStringLiteral(".dbf");
    return join_suite_path(m_database_name.trimmed(), file);
}

void data_control::refresh()
{
    // The old table goes first, so its lock is not in the way of the new open.
    m_table.reset();
    if (m_record_source.trimmed().isEmpty())
        return;
    m_table =
        dbase_table::open(table_path(), m_exclusive ? dbase_open_mode::exclusive : dbase_open_mode::shared);
}

void data_control::close_database()
{
    m_table.reset();
}

dbase_table& data_control::recordset()
{
    if (!m_table)
        throw dbase_error(dbase_failure::not_open,
                          QStringLiteral("Data control '%1' has no open table.").arg(m_name));
    return *m_table;
}

const dbase_table& data_control::recordset() const
{
    // The cast lets both overloads share one check; the other one changes no member.
    return const_cast<data_control*>(this)->recordset();
}

} // namespace tavro
