#pragma once

#include <QDialog>
#include <QList>

#include <optional>
#include <vector>

class QPushButton;

namespace tavro {

class check_list_box;

// The learner-selection dialog: the caller lists learners, ticks those it proposes and, after
// the dialog, prints for the ticked ones. The dialog stays loaded between uses; each caller
// clears and refills the list. OK and Escape hide it.
class sk1_merk_leerders : public QDialog {
    Q_OBJECT
public:
    explicit sk1_merk_leerders(QWidget* parent = nullptr);

    // The loaded dialog, loaded hidden when it is not.
    static sk1_merk_leerders* form();

    // One learner: "<surname>, <names> (<admission number>)" with the learner's position in
    // the caller's list as its item data.
    struct listed_learner {
        QString text;
        int position = 0;
        bool ticked = false;
    };
    // Fills the list with the learners (loading the dialog when needed). The list shows them
    // sorted by text, code unit by code unit; a text listed twice stands before its earlier
    // copy, as when the list sorted each one in on its own.
    static void list_learners(std::vector<listed_learner> learners);
    // Shows the dialog modal, centred on the window that opens it. The positions of the
    // ticked learners; nothing when the dialog was closed other than by OK (the idle lock).
    static std::optional<QList<int>> choose_learners(QWidget* opener);

    void Form_Load();

    check_list_box* ppl_lys = nullptr;
    QPushButton* soek_leerders = nullptr;
    QPushButton* merk_alles = nullptr;
    QPushButton* merk_ok = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void set_captions(bool afrikaans);
    void soek_leerders_Click();
    void merk_alles_Click();
};

} // namespace tavro
