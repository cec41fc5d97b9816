#pragma once

#include "common/windows/rich_text_tools.h"
#include "ruvavo/learner_browser/learner_remarks.h"

#include <QDialog>

#include <array>

class QFrame;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace tavro {

class data_control;

// The remarks page: one of the learner's four remarks or the family's general remark, picked
// first, edited as rich text and saved by closing the page with teks_ok or Esc. The close box
// closes without saving.
class sk91_opmerkings : public QDialog {
    Q_OBJECT
public:
    explicit sk91_opmerkings(data_control& ppl_dta, QWidget* parent = nullptr);

    void Form_Load(const QString& heading);

    QFrame* opmerkings_opsie_raam = nullptr;
    std::array<QRadioButton*, 6> oor_opsie{}; // 1 to 5
    QPushButton* oor_ok = nullptr;
    QFrame* teks_raam = nullptr;
    QTextEdit* teks_area = nullptr;
    QPushButton* rtf_font = nullptr;
    QPushButton* rtf_bold = nullptr;
    QPushButton* rtf_underline = nullptr;
    QPushButton* rtf_italics = nullptr;
    QPushButton* teks_links = nullptr;
    QPushButton* teks_middel = nullptr;
    QPushButton* teks_regs = nullptr;
    QPushButton* teks_bullet = nullptr;
    QPushButton* teks_datum = nullptr;
    QPushButton* teks_ok = nullptr;

    // The window system's close (the close box, Alt+F4): typed text that is not saved is saved
    // or left at the user's word; the page stays open when the user goes on.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    rich_text_buttons tools() const;
    void set_captions(bool afrikaans);
    int chosen_option() const;
    // The editor and its tools take no keys while the choice of remark stands in front of them.
    void set_editor_enabled(bool enabled);
    bool holds_unsaved_text() const;
    void oor_ok_Click();
    void teks_ok_Click();

    data_control& m_ppl_dta;
    int m_loaded_option = 0; // 0 until a remark is loaded
    family_remark_file m_family_file;
    QString m_opened_remark; // as stored when loaded: a save checks it is still the stored one
    QString m_loaded_text;   // the loaded remark as the editor would store it
};

} // namespace tavro
