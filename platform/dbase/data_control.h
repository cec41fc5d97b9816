#pragma once

#include "platform/dbase/dbase_table.h"

#include <QString>

#include <memory>

namespace tavro {

// The data control of a window: a folder (the database name) and a table file of it (the
// record source), opened shared or exclusively by Refresh, with the open table as its
// recordset. Folder and table are suite paths, found without regard to letter case.
class data_control {
public:
    // The caption starts as the name, as a control placed on a window does.
    explicit data_control(const QString& name);
    ~data_control();
    data_control(const data_control&) = delete;
    data_control& operator=(const data_control&) = delete;

    const QString& name() const { return m_name; }
    const QString& caption() const { return m_caption; }
    void set_caption(const QString& caption) { m_caption = caption; }
    const QString& database_name() const { return m_database_name; }
    void set_database_name(const QString& folder) { m_database_name = folder; }
    // "ppl_cmp" and "ppl_cmp.dbf" both name ppl_cmp.dbf.
    const QString& record_source() const { return m_record_source; }
    void set_record_source(const QString& table) { m_record_source = table; }
    // Takes effect at the next Refresh.
    bool exclusive() const { return m_exclusive; }
    void set_exclusive(bool exclusive) { m_exclusive = exclusive; }

    // Closes the table open before and opens the record source of the database folder with
    // the current settings; an empty record source leaves the control without a table.
    // Throws dbase_error; after a failure no table is open.
    void refresh();
    // Whether a table is open (the control has a database).
    bool has_database() const { return m_table != nullptr; }
    // Closes the open table, if any.
    void close_database();
    // The open table; throws dbase_error (not_open) when there is none.
    dbase_table& recordset();
    const dbase_table& recordset() const;

    // The suite path of the table file the settings name.
    QString table_path() const;

private:
    QString m_name;
    QString m_caption;
    QString m_database_name;
    QString m_record_source;
    bool m_exclusive = false;
    std::unique_ptr<dbase_table> m_table;
};

} // namespace tavro
