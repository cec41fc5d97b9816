#pragma once

#include "ruvavo/leaver_documents/leaver_options_dialog.h"

#include <array>

class QCheckBox;
class QListWidget;
class QTextEdit;

namespace tavro {

// The reference letter options: leaving date, letterhead, the quality of schoolwork (with a
// list of quality words from getuigskrif_opsies.txt of the year's general folder, made with
// eight default words when missing), attendance, remarks in rich text, and whether the learner
// is still at the school and the subjects and extra-mural activities print. OK refuses while
// no letterhead is chosen; OK with the word list open takes its edit line into the quality box.
class sk125_d1_opsie4 : public leaver_options_dialog {
    Q_OBJECT
public:
    explicit sk125_d1_opsie4(QWidget* owner = nullptr);

    void Form_Load();
    void gr_ok_Click();
    void ok_Click() override { gr_ok_Click(); }

    // The text of gr_data(i), 1 to 4.
    QString field(int i) const;
    void set_field(int i, const QString& text);
    bool word_list_open() const;

    std::array<QWidget*, 5> gr_data{};
    std::array<QLabel*, 6> gr_teks{};
    QTextEdit* gs_opmerkings = nullptr;
    QCheckBox* druk_vakke = nullptr;
    QCheckBox* druk_huidig = nullptr;
    QCheckBox* druk_buitemuurs = nullptr;
    // The word list: an edit line over a list that is always open while it shows.
    QWidget* skoolbesoek_lys = nullptr;
    QLineEdit* skoolbesoek_teks = nullptr;
    QListWidget* skoolbesoek_woorde = nullptr;
    QPushButton* gr_ok = nullptr;

protected:
    void box_clicked(QWidget* box) override;

private:
    void set_captions(bool afrikaans);
    void load_quality_words();
    void take_current_word();
};

// The quality words file of the general folder.
inline constexpr const char* quality_words_file_name = "getuigskrif_opsies.txt";

} // namespace tavro
