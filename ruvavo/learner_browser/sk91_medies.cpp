/*
 * Builds a read-and-close page of a learner's medical details. The constructor lays out five
 * captions, four one-line boxes and a remark box, taking the length limits from one table;
 * Form_Load then writes the captions in the current language and fills the boxes from what
 * read_medical_details returns. Nothing here writes back to ppl_dta.
 */
#include "ruvavo/learner_browser/sk91_medies.h"

#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "ruvavo/learner_browser/learner_pages.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace tavro {

namespace {

struct medical_box {
    const char* afrikaans;
    const char* english;
    int limit;
};

// Row i - 1 belongs to caption dr_teks[i] and, for the first four, to box dr_data[i]. The limit of
// the fifth row is not applied, as the loop that sets limits stops at 4.
constexpr std::array<medical_box, 5> boxes = {{
    {"DOKTER", "DOCTOR", 30},
    {"DOKTER TELEFOON", "DOCTOR TELEPHONE", 15},
    {"MEDIESE FONDS NAAM", "MEDICAL AID NAME", 30},
    {"MEDIESE FONDS NOMMER", "MEDICAL AID NUMBER", 30},
    {"OPMERKINGS", "REMARKS", 0},
}};

} // namespace

sk91_medies::sk91_medies(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sk91_medies"));
    m_frame = make_page_frame(this, QStringLiteral("dr_raam"), QStringLiteral("dr_ok"), 7200, 4200);
    dr_ok = m_frame.ok;
    const QFont caption_font = point_font(QStringLiteral("Arial"), 8.25, true);
    for (int i = 1; i <= 5; ++i) {
        dr_teks[i] =
            make_label(m_frame.raam, QStringLiteral("dr_teks_%1").arg(i), caption_font, QColor(0, 0, 192));
        dr_teks[i]->setGeometry(10, 10 + (i - 1) * 30, 160, 24);
    }
    for (int i = 1; i <= 4; ++i) {
        dr_data[i] = new QLineEdit(m_frame.raam);
        dr_data[i]->setObjectName(QStringLiteral("dr_data_%1").arg(i));
        dr_data[i]->setMaxLength(boxes[static_cast<std::size_t>(i - 1)].limit);
        dr_data[i]->setGeometry(176, 10 + (i - 1) * 30, m_frame.raam->width() - 190, 24);
    }
    // The top, 130, is that of the fifth caption: 10 + (5 - 1) * 30.
    dr_opmerkings = new QTextEdit(m_frame.raam);
    dr_opmerkings->setObjectName(QStringLiteral("dr_opmerkings"));
    dr_opmerkings->setAcceptRichText(false);
    dr_opmerkings->setGeometry(176, 130, m_frame.raam->width() - 190, m_frame.raam->height() - 190);
}

void sk91_medies::Form_Load(const QString& heading, const data_control& ppl_dta)
{
    setWindowTitle(page_caption(heading, "MEDIES", "MEDICAL"));
    for (int i = 1; i <= 5; ++i) {
        const medical_box& b = boxes[static_cast<std::size_t>(i - 1)];
        dr_teks[i]->setText(in_language(QString::fromUtf8(b.afrikaans), QString::fromUtf8(b.english)));
    }
    dr_ok->setToolTip(in_language(QStringLiteral(" Gaan voort "), QStringLiteral(" Continue ")));
    paint_page_shadow(m_frame);
    const medical_details details = read_medical_details(ppl_dta);
    // The page counts its boxes from 1 and details.boxes from 0, so dr_data[4] takes entry 3. A
    // text longer than the box's limit is cut by QLineEdit.
    for (int i = 1; i <= 4; ++i)
        dr_data[i]->setText(details.boxes.value(i - 1));
    dr_opmerkings->setPlainText(details.remark);
}

} // namespace tavro
