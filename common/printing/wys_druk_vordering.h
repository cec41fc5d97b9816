#pragma once

#include "common/printing/print_progress.h"

#include <QWidget>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace tavro {

// The small window that stays on the screen while a report goes to the printer: the printer's
// name, the report's heading, a running busy bar and the page being printed. The print
// framework fills and hides it through print_progress.h.
class wys_druk_vordering : public QWidget {
    Q_OBJECT
public:
    explicit wys_druk_vordering(QWidget* parent = nullptr);

    void show_state(const print_progress_state& state);

    QFrame* druk_raam = nullptr;
    QLabel* wdv_drukker = nullptr;
    QPlainTextEdit* wdv_opskrif = nullptr;
    QProgressBar* Animation1 = nullptr; // stands for the printing animation
    QLabel* wdv_bladsy = nullptr;
    QWidget* dr_shadow = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
};

// Makes the print framework show its progress in this window, created when it is first shown
// and built afresh after each unload. Programs that print call this once at start-up.
void install_print_progress_window();
// The window while it is loaded, else null.
wys_druk_vordering* print_progress_window();

} // namespace tavro
