#pragma once

#include "ruvavo/learner_browser/learner_details.h"

#include <QFrame>

#include <array>

class QLabel;
class QLineEdit;

namespace tavro {

// The detail panel data_raam of the learner browser: 19 labels and 24 boxes in rows, which
// show one learner's record. Nothing typed into the boxes is stored.
class learner_detail_panel : public QFrame {
    Q_OBJECT
public:
    explicit learner_detail_panel(QWidget* parent = nullptr);

    void set_captions(bool afrikaans);
    void show_texts(const panel_texts& texts);

    std::array<QLabel*, 20> data_teks{};   // 1 to 19
    std::array<QLineEdit*, 25> ppl_data{}; // 1 to 24
};

} // namespace tavro
