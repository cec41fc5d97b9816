#pragma once

#include <QListWidget>

namespace tavro {

// A list box with a check box in front of each item. A click on an item, or Space on the
// current one, makes it current and turns its tick over, then reports item_clicked; a tick
// set by code reports nothing.
class check_list_box : public QListWidget {
    Q_OBJECT
public:
    explicit check_list_box(QWidget* parent, const QString& name);

    // Adds a ticked or unticked item; the data goes with it as its item data.
    QListWidgetItem* add_item(const QString& text, bool ticked, int data = 0);
    bool ticked(int row) const;
    void set_ticked(int row, bool on);
    void invert_tick(int row);
    int ticked_count() const;
    // The ticked items' texts, or their item data, from the first item to the last.
    QStringList ticked_texts() const;
    QList<int> ticked_data() const;

Q_SIGNALS:
    void item_clicked(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tavro
