#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace tavro {

// The family selection dialog: the families of the working year, sorted, with a search. Its
// buttons and a double click only hide it; the caller reads the selected row. Nothing in this
// program shows it.
class sk125_tag_gesinne : public QDialog {
    Q_OBJECT
public:
    explicit sk125_tag_gesinne(QWidget* owner = nullptr);

    void Form_Load();
    // Clears the rows and sets up the one sorted column.
    void prepare_family_list();
    // Adds a family line ("SURNAME, INITIALS, TITLE"); the list keeps its ascending order.
    void add_family(const QString& line);
    void soek_gesin_Click();
    void choose(); // double click, OK and exit alike

    QTreeWidget* gesinne_tag = nullptr;
    QPushButton* soek_gesin = nullptr;
    QPushButton* tag_ok = nullptr;
    QPushButton* tag_exit = nullptr;

protected:
    void reject() override { choose(); }
};

// The family lines of the family-learner file (key "GSNPPL" of family_data_path): the first
// three texts of each record, trimmed, joined by ", ". The file is closed again.
QStringList read_family_lines();

} // namespace tavro
