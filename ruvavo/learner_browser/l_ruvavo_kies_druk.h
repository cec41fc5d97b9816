#pragma once

#include "common/services/window_grade.h"

#include <QDialog>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace tavro {

// The report chooser of the learner browser: a click on one of twelve report options stores
// report_kind and report_title, closes the chooser and shows the window that prints that
// report, on the grade of the browser that opened the chooser.
class l_ruvavo_kies_druk : public QDialog {
    Q_OBJECT
public:
    explicit l_ruvavo_kies_druk(QWidget* parent = nullptr);

    // Shows a new chooser modeless; it deletes itself when it closes.
    static l_ruvavo_kies_druk* show_chooser(QWidget* parent);

    // The report window of each kind (1 to 12), shown modeless by a choice. An option whose
    // window is not part of the program is not offered.
    static std::array<std::function<void()>, 13> report_windows;

    void Form_Load();

    std::array<QPushButton*, 13> dr_opsie{}; // 1 to 12
    std::array<QLabel*, 7> druk_opsies{};    // 1 to 6
    QFrame* druk_raam = nullptr;
    QFrame* dr_shadow = nullptr;
    QPushButton* admin_exit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void set_captions(bool afrikaans);
    void reset_report_option_fonts();
    void dr_opsie_Click(int index);

    window_grade m_grade;
};

} // namespace tavro
