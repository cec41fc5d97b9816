#pragma once

#include <QDialog>

class QFrame;
class QLineEdit;
class QPushButton;

namespace tavro {

// Read-only facts about the workstation, read afresh each time the dialog is made. The
// caller shows it modally (exec()) and reads nothing back.
class statistics : public QDialog {
    Q_OBJECT
public:
    explicit statistics(QWidget* parent = nullptr);

    QFrame* dr_shadow = nullptr;
    QFrame* stat_raam = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtTotalPhysicalMemory = nullptr;
    QLineEdit* txtTotalAvailableMemory = nullptr;
    QLineEdit* txtTotalDiskSpace = nullptr;
    QLineEdit* txtTotalFreeDiskSpace = nullptr;
    QLineEdit* txtScreenResolution = nullptr;
    QLineEdit* txtColors = nullptr;
    QLineEdit* txtCurrentDrive = nullptr;
    QLineEdit* txtLocalDrives = nullptr;
    QLineEdit* txtNetworkDrives = nullptr;
    QLineEdit* txtOperatingSystem = nullptr;
    QLineEdit* txtVersion = nullptr;
    QLineEdit* txtBuildNumber = nullptr;
    QLineEdit* txtServicePack = nullptr;
    QLineEdit* txtProcessor = nullptr;
    QPushButton* stat_exit = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void set_captions();
    void fill_boxes();
    // Every box as wide as its figure, the dialog as large as its boxes.
    void fit_boxes();
};

} // namespace tavro
