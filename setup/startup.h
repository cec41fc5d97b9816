#pragma once

#include <QMainWindow>

class QMdiArea;
class QMdiSubWindow;
class QProgressBar;

namespace tavro::setup {

class netwerk_data_gidse;

// QUORIN-LINK's frame window: the MDI frame of the splash and the data-path window, with the
// progress bar the shared routines report on.
class startup : public QMainWindow {
    Q_OBJECT
public:
    explicit startup(QWidget* parent = nullptr);
    ~startup() override;

    static startup* instance();
    // "QUORIN-LINK - KORVANDIS - <slogan> (<user>)", also the title the running program is
    // known by.
    static QString frame_caption();

    // Opens maximised and shows the splash.
    void Form_Load();

    QMdiSubWindow* add_child(QWidget* child, Qt::WindowFlags flags);
    // The data-path window, loaded; nullptr when its load ended the program's work.
    netwerk_data_gidse* show_data_path_window();

    QMdiArea* mdi_area = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace tavro::setup
