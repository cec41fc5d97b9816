#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QTimer;

namespace tavro {

// Tells the user that the system is closing down and counts the seconds down from
// closing_countdown_ms. It stands ready: the caller sets the countdown and starts tmrLabel.
class frmMessage : public QDialog {
    Q_OBJECT
public:
    explicit frmMessage(QWidget* parent = nullptr);

    std::array<QLabel*, 2> lblMessage{};
    QLabel* lblClose = nullptr;
    QLabel* Image1 = nullptr;
    QTimer* tmrLabel = nullptr;
    QTimer* Timer1 = nullptr;

    void tmrLabel_Timer();
    void Timer1_Timer();

private:
    void set_captions(bool afrikaans);
};

} // namespace tavro
