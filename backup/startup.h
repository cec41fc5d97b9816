#pragma once

#include <QMainWindow>

class QIcon;
class QMdiArea;
class QMdiSubWindow;

namespace tavro::backup {

class backup_mnu;
class sk0_floating;

// The program's icon (title bars and the notification area).
QIcon backup_icon();

// TAVRO-BACKUP's frame window: the MDI frame of the splash, the main window and the launcher.
class startup : public QMainWindow {
    Q_OBJECT
public:
    explicit startup(QWidget* parent = nullptr);
    ~startup() override;

    // The frame of the run; nullptr before it is made and after it is gone.
    static startup* instance();

    // The load: the screen's size, the caption with the user's name, then the splash.
    void Form_Load();

    // Hosts a child window in the MDI area at its own size.
    QMdiSubWindow* add_child(QWidget* child, Qt::WindowFlags flags);
    // The splash hands over: the main window is loaded and shown.
    backup_mnu* show_main_window();
    // The launcher, loaded anew when it is not showing.
    sk0_floating* show_launcher();
    sk0_floating* launcher() const;

    QMdiArea* mdi_area = nullptr;
};

} // namespace tavro::backup
