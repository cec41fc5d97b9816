/*
 * Keeps a tick on each list item and turns it over on a left click or Space. Both handlers go
 * through invert_tick and then emit item_clicked, so a receiver already sees the new tick. The
 * counting and collecting methods read the items' check states afresh, with no separate record to
 * keep in step.
 */
#include "common/windows/check_list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tavro {

check_list_box::check_list_box(QWidget* parent, const QString& name) : QListWidget(parent)
{
    setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QListWidgetItem* check_list_box::add_item(const QString& text, bool ticked, int data)
{
    auto* item = new QListWidgetItem(text);
    // Not user-checkable: the list itself turns the tick over, on the text as on the box.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, data);
    addItem(item);
    return item;
}

bool check_list_box::ticked(int row) const
{
    // A row outside the list has no item and counts as unticked; set_ticked passes over it, so
    // invert_tick does nothing there.
    const QListWidgetItem* it = item(row);
    return it && it->checkState() == Qt::Checked;
}

void check_list_box::set_ticked(int row, bool on)
{
    if (QListWidgetItem* it = item(row))
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void check_list_box::invert_tick(int row)
{
    set_ticked(row, !ticked(row));
}

int check_list_box::ticked_count() const
{
    int n = 0;
    for (int row = 0; row < count(); ++row)
        n += ticked(row) ? 1 : 0;
    return n;
}

QStringList check_list_box::ticked_texts() const
{
    QStringList texts;
    for (int row = 0; row < count(); ++row) {
        if (ticked(row))
            texts << item(row)->text();
    }
    return texts;
}

QList<int> check_list_box::ticked_data() const
{
    QList<int> data;
    for (int row = 0; row < count(); ++row) {
        if (ticked(row))
            data << item(row)->data(Qt::UserRole).toInt();
    }
    return data;
}

void check_list_box::mousePressEvent(QMouseEvent* event)
{
    // The base class handles every press first; other buttons and presses beside the items then
    // turn no tick over.
    QListWidget::mousePressEvent(event);
    QListWidgetItem* it = itemAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !it)
        return;
    const int row = this->row(it);
    // Made current before the signal, so receivers can rely on currentRow().
    setCurrentRow(row);
    invert_tick(row);
    Q_EMIT item_clicked(row);
}

void check_list_box::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && currentRow() >= 0) {
        const int row = currentRow();
        invert_tick(row);
        Q_EMIT item_clicked(row);
        // Space ends here and does not reach the base class; with a modifier key, or without a
        // current row, it does.
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace tavro
