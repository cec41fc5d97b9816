#pragma once

#include "common/windows/loaded_dialog.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavro {

// What the options dialogs of the leaver documents share: a frame with its drop shadow on the
// window, text boxes typed in capitals, a date box that takes a day picked in the calendar, a
// letterhead box that opens the letterhead chooser, the OK button, and the dialog's options
// file per grade and year. OK only hides the dialog; the document reads its controls.
class leaver_options_dialog : public QDialog {
    Q_OBJECT
public:
    leaver_options_dialog(const QString& name, const QString& frame_name, const QString& ok_name,
                          double width, double height, QWidget* owner = nullptr);

    // Esc presses OK: the dialog has no other way out.
    void reject() override;

    QFrame* raam = nullptr;
    QFrame* dr_shadow = nullptr;
    // The OK button (each dialog names its own).
    QPushButton* ok_button = nullptr;

protected:
    // Typed letters become capitals, and a box's text is put in capitals when it loses the
    // focus; off for dialogs whose texts are free.
    bool m_capitals = true;

    // A one-line box of a control array, typed in capitals.
    QLineEdit* make_line_box(const QString& array, int index, double left, double top, double width,
                             unsigned int back_colour);
    // A box of several lines, typed in capitals.
    QPlainTextEdit* make_text_box(const QString& array, int index, double left, double top, double width,
                                  double height, unsigned int back_colour);
    QLabel* make_caption(const QString& array, int index, double left, double top, double width);
    // The text of a one-line box or a box of several lines.
    static QString box_text(const QWidget* box);
    static void set_box_text(QWidget* box, const QString& text);
    // Places the OK button inside the frame.
    void place_ok(double left, double top);

    // Pairs of boxes that hold one text in both languages: the first labelled in the
    // interface's language, the second in the other. The options file notes which language
    // its first boxes hold, so a session in the other language finds each text under the
    // label of its own language. In a file without the note each pair is read by its own words
    // (Afrikaans or English common words), the same in either interface; a pair whose words
    // tell nothing holds Afrikaans first, as the file was laid out before the note.
    void set_language_pairs(std::vector<std::pair<QWidget*, QWidget*>> pairs);

    // Fills the shared letterhead list, restores the saved options (the texts of the language
    // pairs under their own language's labels) and empties the letterhead box when its name
    // is no letterhead of the file.
    void restore_options(QLineEdit* letterhead_box);
    // The end of a load: what the boxes show now is what the user starts from, so that OK
    // stores only what the user changes.
    void ready_for_user();
    // The options the user changed, into the file as it stands, each text of a language pair
    // into the box of the file that holds its language.
    void save_options();
    // The letterhead box clicked: the chooser, then the box shows letterhead_name.
    void letterhead_box_click(QLineEdit* letterhead_box);
    // The date box clicked: today when empty, then the calendar on its date; the box keeps the
    // text it had unless a day is picked.
    void date_box_click(QLineEdit* date_box);
    // OK: letterhead_name from the box, the options saved, the dialog hidden.
    void confirm(QLineEdit* letterhead_box);

    // Called at a left click in a box of the dialog, and at a drop-down key in it.
    virtual void box_clicked(QWidget* box);
    // Called by OK and Esc.
    virtual void ok_Click() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The language ("A" or "E") the first box of a pair of an unnoted file holds, by the
    // words of the two texts.
    static QString language_of_pair(const QString& first, const QString& second);
    // The box whose line in the file holds what the box shows.
    const QWidget* stored_under(const QWidget* shown) const;

    struct language_pair {
        QWidget* own;
        QWidget* other;
        // The file holds the pair the other way round from the boxes.
        bool swapped = false;
    };
    std::vector<language_pair> m_language_pairs;
    // Hidden: the language ("A" or "E") the first box of each pair holds in the file; empty in
    // a file of an older program.
    QLineEdit* m_saved_language = nullptr;
    // The text of the box that has the focus, as it was when the box took it.
    QString m_text_at_focus;
};

} // namespace tavro
