#pragma once

#include "platform/dbase/data_control.h"
#include "ruvavo/learner_browser/working_grade_year.h"

#include <QDialog>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace tavro {

// The grade and year chooser: proposes the grade last chosen and the working year, offers the
// school's grades and the years that have data, and sets the working context on OK. The
// caller reads grade_year_chosen when it has closed.
class graad_jaar : public QDialog, private chooser_view {
    Q_OBJECT
public:
    explicit graad_jaar(QWidget* parent = nullptr);

    // Loads a new chooser and shows it modal; grade_year_chosen tells how it ended.
    static void choose(QWidget* parent);

    // The window behind the utilities button, shown modal once the chooser has set its
    // context and closed; the button stays hidden while none is part of the program.
    static std::function<void(QWidget* parent)> grade_averages;
    // How long the note for grades 1 to 3 stays before the OK step goes on.
    static int note_pause_ms;

    void Form_Load();

    std::array<QLabel*, 3> gj_teks{};    // 1 and 2
    std::array<QLineEdit*, 3> gj_data{}; // 1 grade, 2 year
    QListWidget* graad_lys = nullptr;
    QListWidget* rekords_jaar_lys = nullptr;
    QPushButton* gj_nutsprogramme = nullptr;
    QPushButton* soek_leerders = nullptr;
    QPushButton* grade_sort = nullptr;
    QProgressBar* Animation1 = nullptr;
    QPushButton* gj_ok = nullptr;
    QPushButton* gj_exit = nullptr;
    QTextEdit* message_text = nullptr;
    QFrame* raam = nullptr;
    data_control ppl_dta{QStringLiteral("ppl_dta")};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void reject() override;

private:
    void set_captions(bool afrikaans);
    void set_height(int twips);
    void fill_year_list();
    void fill_grade_list();
    void restore_last_choice();
    grade_year_boxes boxes() const;
    void show_refusal(const choice_result& result);

    void gj_data_Click(int index);
    // The click behaviour of the lists; the arrow keys walk an open list, which then stays
    // open with the focus while its box follows.
    void graad_lys_Click(bool close_list = true);
    void rekords_jaar_lys_Click(bool close_list = true);
    void gj_ok_Click();
    void gj_exit_Click();
    void grade_sort_Click();
    void gj_nutsprogramme_Click();
    void soek_leerders_MouseDown();
    void start_school_program();

    void hide_note() override;
    void show_note(const QString& text) override;

    // As the chooser found it: put back when it closes without a choice.
    const grade_year_context m_found = grade_year_context::current();
};

} // namespace tavro
