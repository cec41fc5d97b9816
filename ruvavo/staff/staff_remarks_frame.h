#pragma once

#include <QByteArray>
#include <QFrame>

class QPushButton;
class QTextEdit;

namespace tavro {

// The remarks frame of the general-details window: a rich-text area with a small toolbar over
// the general or, after the system password, the private remarks of the opened member. The
// remarks are saved in every program, TAVRO-RUVAVO included.
class staff_remarks_frame : public QFrame {
    Q_OBJECT
public:
    explicit staff_remarks_frame(QWidget* parent);

    // Loads the member's remarks of the kind and shows the frame; nothing opens when the post
    // number names no remarks file.
    void open_remarks(const QString& post_number, bool private_remarks);
    // Whether the frame shows remarks typed since they were loaded or saved.
    bool holds_unsaved_remarks() const;
    // The frame closed another way than by its OK or exit (Esc, the window closing): unsaved
    // remarks are saved or left at the user's word. False when the frame stays open (the user
    // goes on editing, or the save failed).
    bool close_asking();

    QTextEdit* teks_area = nullptr;
    QPushButton* teks_ok = nullptr;
    QPushButton* teks_exit = nullptr;
    QPushButton* rtf_bold = nullptr;
    QPushButton* rtf_italics = nullptr;
    QPushButton* rtf_underline = nullptr;
    QPushButton* rtf_font = nullptr;
    QPushButton* teks_bullet = nullptr;
    QPushButton* teks_links = nullptr;
    QPushButton* teks_middel = nullptr;
    QPushButton* teks_regs = nullptr;
    QPushButton* teks_datum = nullptr;

    bool private_remarks_flag = false;

protected:
    // A close from outside, as the idle lock ends a frame its password may not see: the frame
    // goes without a word, and so does its text.
    void closeEvent(QCloseEvent* event) override;

private:
    void teks_ok_Click();

    QString m_file;
    QString m_opened; // the file as stored when loaded: a save checks it is still the stored one
    QByteArray m_loaded_text; // the loaded remarks as the editor would store them
};

} // namespace tavro
