#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <vector>

class QTreeView;

namespace tavro {

// The rows of a report-style list view: one row of texts a listed item, held as plain values
// rather than one item object a cell, so a list of thousands of learners fills at once.
struct list_column {
    QString heading;
    int width = 0; // twips
    bool right_aligned = false;
};

struct list_row {
    QStringList cells;
    std::uint32_t red_cells = 0;       // bit c: column c in red
    std::uint32_t bold_blue_cells = 0; // bit c: column c in bold blue
    Qt::CheckState check = Qt::Unchecked;
};

class report_list_model : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit report_list_model(QObject* parent = nullptr);

    void set_columns(const QList<list_column>& columns);
    void set_rows(std::vector<list_row> rows);
    // With check boxes the first column of each row carries one.
    void set_check_boxes(bool on);

    const list_row& row(int r) const { return m_rows[static_cast<std::size_t>(r)]; }
    QString text(int r, int column) const;
    const QList<list_column>& columns() const { return m_columns; }
    // The order of the last sort (ascending before any).
    Qt::SortOrder last_order() const { return m_order; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Stable, by the column's text compared character by character.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QList<list_column> m_columns;
    std::vector<list_row> m_rows;
    bool m_check_boxes = false;
    Qt::SortOrder m_order = Qt::AscendingOrder;
};

// The view's report-list model, set up on first use: one level of rows, whole rows selected,
// the Arial 9 list font.
report_list_model* report_list_of(QTreeView* view);
// Headings and widths of the columns, in the view's pixels; no column narrower than its heading.
void set_list_columns(QTreeView* view, const QList<list_column>& columns);

// A column as a window's table gives it: the heading in both languages.
struct bilingual_column {
    const char* afrikaans;
    const char* english;
    int width; // twips
    bool right_aligned = false;
};
// The columns, headed in the user's language.
void set_list_columns(QTreeView* view, std::span<const bilingual_column> columns);

} // namespace tavro
