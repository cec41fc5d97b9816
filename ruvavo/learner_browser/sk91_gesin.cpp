/*
 * Shows the family of the learner on the data control's current record: the family's own details,
 * one parent at a time, and the family's learners in a list. Form_Load builds a key from the
 * parent's surname, initials and title, looks the family up and fills the page, or returns false
 * when there is nothing to show. The family stays in the shared record of keys::GSN, and the
 * buttons read it from there at each click. The parent on view is not stored separately: it is the
 * one whose button is disabled.
 */
#include "ruvavo/learner_browser/sk91_gesin.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/records/family_file.h"
#include "common/records/family_lookups.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/press_roads.h"
#include "common/windows/view_rows.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"
#include "platform/value.h"
#include "ruvavo/learner_browser/browser_code_lists.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace tavro {

namespace {

// Marks the two read-only boxes that react to a press: the occupation and the work details.
const QColor light_orange = QColor(0xFF, 0xC0, 0x80);

struct caption {
    const char* afrikaans;
    const char* english;
};

// gsn_teks(1) to (12).
constexpr std::array<caption, 12> captions = {{
    {"OUERBESONDERHEDE", "PARENT DETAILS"},
    {"VERWYSINGSNOMMER", "REFERENCE NUMBER"},
    {"DATUM INGELEES", "DATE ENTERED"},
    {"HUISDARES", "HOME ADDRESS"},
    {"HUISTELEFOONNOMMER", "HOME TELEHONE NUMBER"},
    {"POSADRES", "POSTAL ADDRESS"},
    {"1ste OUER", "1st PARENT"},
    {"SELNOMMER", "CELL NUMBER"},
    {"EPOS-ADRES", "EMAIL ADDRESS"},
    {"FAKSNOMMER", "FAX NUMBER"},
    {"WERKNOMMER", "WORK PHONE NO"},
    {"BEROEP", "OCCUPATION"},
}};

const grid_column learner_columns[] = {
    {"VAN", "SURNAME", 2500}, {"NAME", "NAMES", 2500},         {"GRD", "GRD", 750},
    {"KLS", "CLS", 750},      {"GEB.DATUM", "BRTH DTE", 1000},
};

// A reference to the shared record, not a copy: once another family is read into keys::GSN, the
// next click on this page shows that one.
const family_record& family()
{
    return keys::GSN.record;
}

template <std::size_t N> QString trimmed(const fixed_text<N>& t)
{
    return trimmed_field_text(t);
}

// A field as stored but for the blanks that pad it: a box full of blanks takes nothing more
// when typed in.
template <std::size_t N> QString stored(const fixed_text<N>& t)
{
    return trim_trailing_blanks(t.get());
}

// Gives three lines with the postal code behind the third, as in "1 Main Road", "Hilltop", "Town
// 0001". The line breaks are fixed, so an empty second line stays as a blank line in the box.
QString address(const fixed_text<40>& line1, const fixed_text<40>& line2, const fixed_text<40>& line3,
                const fixed_text<4>& code)
{
    return trimmed(line1) + u'\n' + trimmed(line2) + u'\n' + trimmed(line3) + u' ' + trimmed(code);
}

// parent_of fills this by position, and nearly all members are of one type, so a changed order
// here would compile and put values under the wrong captions.
struct parent_fields {
    QString name, cell, email, fax, work_phone, occupation;
    QStringList work_lines;
};

// Any number but 1 gives the second parent. The texts are copies, so they stay as they are when
// the shared record changes.
parent_fields parent_of(int parent)
{
    const family_record& f = family();
    if (parent == 1) {
        return {stored(f.parent1_name),
                stored(f.parent1_cell_phone),
                stored(f.parent1_email),
                stored(f.parent1_fax),
                stored(f.parent1_work_phone),
                stored(f.parent1_occupation_code),
                {stored(f.parent1_employer), stored(f.parent1_work_address_1),
                 stored(f.parent1_work_address_2), stored(f.parent1_work_address_3)}};
    }
    return {stored(f.parent2_name),
            stored(f.parent2_cell_phone),
            stored(f.parent2_email),
            stored(f.parent2_fax),
            stored(f.parent2_work_phone),
            stored(f.parent2_occupation_code),
            {stored(f.parent2_employer), stored(f.parent2_work_address_1), stored(f.parent2_work_address_2),
             stored(f.parent2_work_address_3)}};
}

} // namespace

sk91_gesin::sk91_gesin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sk91_gesin"));
    m_frame = make_page_frame(this, QStringLiteral("gsn_raam"), QStringLiteral("gsn_ok"), 9135, 7290);
    gsn_ok = m_frame.ok;
    QFrame* raam = m_frame.raam;
    const QFont label_font = point_font(QStringLiteral("Arial"), 8.25, true);
    const int left = 10, field = 150, row = 28;
    // A caption reaches to just short of its box.
    const int caption_width = field - 2;
    // The shown parent's fields lie on their own frame below the family's.
    ouer1_raam = new QFrame(raam);
    ouer1_raam->setObjectName(QStringLiteral("ouer1_raam"));
    ouer1_raam->setFrameShape(QFrame::Box);
    // The second address box starts at 8 + 28 * 6 + 6 = 182 and is 56 high, so it ends at 238;
    // this frame starts at 8 + 28 * 8 + 12 = 244, just below it.
    ouer1_raam->setGeometry(left, 8 + row * 8 + 12, raam->width() - 2 * left, row * 6 + 8);
    // Captions 7 to 12 belong to the parent and go on the parent's frame, so their positions count
    // from that frame's corner; the others lie on the page itself.
    for (int i = 1; i <= 12; ++i) {
        gsn_teks[i] = make_label(i >= 7 ? ouer1_raam : raam, QStringLiteral("gsn_teks_%1").arg(i), label_font,
                                 QColor(0, 0, 192));
    }
    const auto box = [](QWidget* owner, int i) {
        auto* b = new QLineEdit(owner);
        b->setObjectName(QStringLiteral("gsn_data_%1").arg(i));
        return b;
    };
    gsn_teks[1]->setGeometry(left, 8, caption_width, 22);
    gsn_data[1] = box(raam, 1);
    gsn_data[1]->setGeometry(left + field, 8, 24, 22);
    gsn_data[1]->setFont(label_font);
    gsn_data[2] = box(raam, 2);
    gsn_data[2]->setGeometry(left + field + 28, 8, 220, 22);
    // From here the numbers of captions and boxes part: box 3 stands beside caption 2 and box 4
    // beside caption 3, because the first caption has two boxes.
    for (int i : {3, 4}) { // reference number, date entered
        const int y = 8 + row * (i - 2);
        gsn_teks[i - 1]->setGeometry(left, y, caption_width, 22);
        gsn_data[i] = box(raam, i);
        gsn_data[i]->setGeometry(left + field, y, 140, 22);
    }
    gsn_teks[4]->setGeometry(left, 8 + row * 3, caption_width, 22);
    huisadres = new QPlainTextEdit(raam);
    huisadres->setObjectName(QStringLiteral("huisadres"));
    huisadres->setGeometry(left + field, 8 + row * 3, 250, 56);
    gsn_teks[5]->setGeometry(left, 8 + row * 5 + 6, caption_width, 22);
    gsn_data[5] = box(raam, 5);
    gsn_data[5]->setGeometry(left + field, 8 + row * 5 + 6, 140, 22);
    gsn_teks[6]->setGeometry(left, 8 + row * 6 + 6, caption_width, 22);
    posadres = new QPlainTextEdit(raam);
    posadres->setObjectName(QStringLiteral("posadres"));
    posadres->setGeometry(left + field, 8 + row * 6 + 6, 250, 56);

    // The parent's six rows: caption i stands beside box i - 1, so caption 7 has box 6 and caption
    // 12 has box 11. The last row starts at 4 + 28 * 5 = 144 and ends at 166, inside the frame's
    // height of 176.
    for (int i = 7; i <= 12; ++i) {
        gsn_teks[i]->setGeometry(6, 4 + row * (i - 7), caption_width - 6, 22);
        gsn_data[i - 1] = box(ouer1_raam, i - 1);
        gsn_data[i - 1]->setGeometry(field, 4 + row * (i - 7), 300, 22);
    }
    gsn_data[11]->setStyleSheet(QStringLiteral("background: %1;").arg(light_orange.name()));
    gsn_data[11]->setReadOnly(true);
    // A QLineEdit has no clicked signal, so the press is caught by a helper.
    act_on_press(gsn_data[11], [this] { gsn_data_11_Click(); });
    werkbesonderhede = new QPlainTextEdit(ouer1_raam);
    werkbesonderhede->setObjectName(QStringLiteral("werkbesonderhede"));
    werkbesonderhede->setStyleSheet(QStringLiteral("background: %1;").arg(light_orange.name()));
    werkbesonderhede->setGeometry(6, 4, ouer1_raam->width() - 12, row * 3);
    werkbesonderhede->setReadOnly(true);
    // The box only hides: the parent's fields come back with the occupation box or a parent
    // button.
    act_on_press(werkbesonderhede, [this] { werkbesonderhede->hide(); });
    werkbesonderhede->hide();

    gsn_knd_lys = make_page_grid(raam, QStringLiteral("gsn_knd_lys"));
    gsn_knd_lys->hide();

    const int side = gsn_ok->width();
    const int top = gsn_ok->y();
    kyk_rekenings = make_picture_button(raam, QStringLiteral("kyk_rekenings"), QStyle::SP_FileDialogInfoView);
    kyk_rekenings->setGeometry(8, top, side, side);
    kies_ouer1 = make_picture_button(raam, QStringLiteral("kies_ouer1"), QStyle::SP_ArrowLeft);
    kies_ouer2 = make_picture_button(raam, QStringLiteral("kies_ouer2"), QStyle::SP_ArrowRight);
    wys_leerders = make_picture_button(raam, QStringLiteral("wys_leerders"), QStyle::SP_FileDialogListView);
    int x = gsn_ok->x();
    // Placed from the ok button leftwards, so the list names them in reverse: on screen they read
    // kies_ouer1, kies_ouer2, wys_leerders, ok. With a side of 40 and ok at 500 they land at 456,
    // 412 and 368.
    for (QPushButton* b : {wys_leerders, kies_ouer2, kies_ouer1}) {
        x -= side + 4;
        b->setGeometry(x, top, side, side);
    }

    connect(kies_ouer1, &QPushButton::clicked, this, [this] { show_parent(1); });
    connect(kies_ouer2, &QPushButton::clicked, this, [this] { show_parent(2); });
    connect(wys_leerders, &QPushButton::clicked, this, &sk91_gesin::wys_leerders_Click);
}

// Caption i takes entry i - 1, as the captions count from 1 and the array from 0. Caption 7 gets
// the first parent's text here, and show_parent replaces it whenever a parent is chosen.
void sk91_gesin::set_captions(bool afrikaans)
{
    for (int i = 1; i <= 12; ++i) {
        const caption& c = captions[static_cast<std::size_t>(i - 1)];
        gsn_teks[i]->setText(QString::fromUtf8(afrikaans ? c.afrikaans : c.english));
    }
    const auto pick = [afrikaans](const char* a, const char* e) {
        return QString::fromUtf8(afrikaans ? a : e);
    };
    gsn_ok->setToolTip(pick(" Gaan voort ", " Continue "));
    kies_ouer1->setToolTip(pick(" 1ste OUER-/VOOGBESONDERHEDE ", " 1st PARENT/GUARDIAN DETAILS"));
    kies_ouer2->setToolTip(pick(" 2de OUER-/VOOGBESONDERHEDE ", " 2nd PARENT/GUARDIAN DETAILS "));
    wys_leerders->setToolTip(
        pick(" VERTOON ALLE LEERDERS VAN OUER/VOOG ", " DISPLAY ALL LEARNERS FOR PARENT/GUARDIAN "));
    kyk_rekenings->setToolTip(pick(" Vertoon TAVRO-FUNDS rekenings ", " Display TAVRO-FUNDS accounts "));
}

// Returns true only when a family was found and the page is filled. A learner table that cannot be
// read or a blank key gives false without a message from here; a family that is not in the file is
// reported first. The window title and captions are set before these checks, so they change even
// when the result is false.
bool sk91_gesin::Form_Load(const QString& heading, const data_control& ppl_dta)
{
    setWindowTitle(page_caption(heading, "GESINSBESONDERHEDE", "FAMILY DETAILS"));
    set_captions(ui_language_afrikaans);
    QString key;
    QString parent;
    try {
        const dbase_table& t = ppl_dta.recordset();
        const QString surname = field_text(t.field(u"pd_o_van"));
        const QString initials = field_text(t.field(u"pd_o_vrltr"));
        const QString title = field_text(t.field(u"pd_o_titel"));
        key = family_key(surname, initials, title);
        // Used only in the message. simplified() closes the gap an empty part leaves: a title and
        // surname without initials would otherwise have two blanks between them.
        parent = QStringList{title.trimmed(), initials.trimmed(), surname.trimmed()}.join(u' ').simplified();
    } catch (const dbase_error&) {
        return false;
    }
    // A learner without any parent details has nothing to look up, so the family file is not even
    // opened.
    if (key.trimmed().isEmpty())
        return false;
    open_data_files(QStringLiteral("GSN"), family_data_path);
    // A family file that could not be opened has been named by the opener.
    if (!keys::GSN.is_open())
        return false;
    // Has to succeed before show_family and show_parent run, since both take their texts from the
    // record in keys::GSN and not from arguments.
    if (!read_family_by_key(key)) {
        // A button that opens nothing leaves the user guessing: the family file was emptied or
        // damaged, or never held this family.
        const QString path = open_file_path(keys::GSN.file_number);
        const QString count = QString::number(keys::GSN.record_count);
        message_box(in_language(QStringLiteral("DIE GESIN VAN ") + parent + QStringLiteral(" IS NIE IN DIE GESINSLÊER '") +
                                    path + QStringLiteral("' NIE (") + count + QStringLiteral(" REKORDS)."),
                                QStringLiteral("THE FAMILY OF ") + parent + QStringLiteral(" IS NOT IN THE FAMILY FILE '") +
                                    path + QStringLiteral("' (") + count + QStringLiteral(" RECORDS).")),
                    dialog_buttons::ok, dialog_icon::information);
        return false;
    }
    paint_page_shadow(m_frame);
    show_family();
    show_parent(1);
    gsn_ok->setFocus();
    return true;
}

void sk91_gesin::show_family()
{
    const family_record& f = family();
    gsn_data[1]->setText(stored(f.family_mark));
    // Unlike the name in Form_Load's message, this keeps both blanks when the initials are empty.
    gsn_data[2]->setText(trimmed(f.title) + u' ' + trimmed(f.initials) + u' ' + trimmed(f.surname));
    gsn_data[3]->setText(trimmed(f.reference_number));
    gsn_data[4]->setText(show_date(value(date_value{f.date_entered})));
    huisadres->setPlainText(
        address(f.home_address_1, f.home_address_2, f.home_address_3, f.home_postal_code));
    gsn_data[5]->setText(stored(f.home_phone));
    posadres->setPlainText(
        address(f.postal_address_1, f.postal_address_2, f.postal_address_3, f.postal_code));
}

// Brings the hidden fields back first, so that changing parents never leaves the work details of
// the other one on view. Disabling the chosen parent's button also records the choice:
// gsn_data_11_Click reads it from there.
void sk91_gesin::show_parent(int parent)
{
    show_parent_work_fields();
    kies_ouer1->setEnabled(parent != 1);
    kies_ouer2->setEnabled(parent != 2);
    gsn_teks[7]->setText(parent == 1 ? in_language(QStringLiteral("1ste OUER"), QStringLiteral("1st PARENT"))
                                     : in_language(QStringLiteral("2de OUER"), QStringLiteral("2nd PARENT")));
    const parent_fields p = parent_of(parent);
    const QString values[] = {p.name, p.cell, p.email, p.fax, p.work_phone, p.occupation};
    // Boxes 6 to 11 take values 0 to 5: box 6 the name, box 11 the occupation code.
    for (int i = 6; i <= 11; ++i)
        gsn_data[i]->setText(values[i - 6]);
    // Reads the code out of box 11, so it has to follow the loop that fills it.
    set_occupation_tooltip();
}

// An occupation without an entry keeps the tooltip it had.
void sk91_gesin::set_occupation_tooltip()
{
    const QString code = gsn_data[11]->text().trimmed();
    if (code.isEmpty())
        return;
    // The code is the part of an entry before its first colon, so "12:TEACHER" matches the code
    // 12; an entry without a colon is compared whole. The search does not stop at a match, so of
    // two entries with the same code the later one gives the tooltip.
    for (const QString& entry : browser_lists().beroep_lys) {
        if (entry.section(u':', 0, 0).trimmed() == code)
            gsn_data[11]->setToolTip(entry);
    }
}

// Undoes what gsn_data_11_Click hides. The captions and boxes named in the two methods have to
// stay the same, or a field hidden there would not come back.
void sk91_gesin::show_parent_work_fields()
{
    for (int i = 7; i <= 9; ++i)
        gsn_teks[i]->show();
    for (int i : {6, 8, 9})
        gsn_data[i]->show();
    werkbesonderhede->hide();
    m_work_details_shown = false;
}

void sk91_gesin::gsn_data_11_Click()
{
    // The flag is tested and not the box's visibility: a press on the box hides it but leaves the
    // flag set and the fields hidden, and the next press here has to bring the fields back instead
    // of opening the box again.
    if (m_work_details_shown) {
        show_parent_work_fields();
        return;
    }
    // show_parent disables the button of the parent it shows, so an enabled kies_ouer1 means that
    // the second parent is on view.
    const int parent = kies_ouer1->isEnabled() ? 2 : 1;
    werkbesonderhede->setPlainText(parent_of(parent).work_lines.join(u'\n'));
    for (int i = 7; i <= 9; ++i)
        gsn_teks[i]->hide();
    for (int i : {6, 8, 9})
        gsn_data[i]->hide();
    werkbesonderhede->show();
    werkbesonderhede->raise();
    m_work_details_shown = true;
}

// Works as a switch: a second click hides the list. Each time it opens, the rows are built anew
// from the shared family record.
void sk91_gesin::wys_leerders_Click()
{
    if (gsn_knd_lys->isVisible()) {
        gsn_knd_lys->hide();
        return;
    }
    gsn_knd_lys->show();
    gsn_knd_lys->raise();
    const family_record& f = family();
    const int count = f.learners_in_school;
    if (count < 1) {
        // Without learners the grid stays empty, headings and all.
        gsn_knd_lys->clear();
        gsn_knd_lys->setRowCount(0);
        gsn_knd_lys->setColumnCount(0);
        return;
    }
    set_grid_columns(gsn_knd_lys, learner_columns, std::size(learner_columns));
    // The learner fields of the record are used from index 1, the grid's rows from 0. No more than
    // 10 learners are read, whatever the count says.
    for (int i = 1; i <= std::min(count, 10); ++i) {
        const auto n = static_cast<std::size_t>(i);
        set_grid_row(gsn_knd_lys, i - 1,
                     {stored(f.learner_surnames[n]), stored(f.learner_names[n]), stored(f.learner_grades[n]),
                      stored(f.learner_classes[n]), show_date(value(date_value{f.learner_birth_dates[n]}))});
    }
    // A larger count still shows in the number of rows: with 12 learners the first 10 rows are
    // filled and the last two are blank.
    if (count > 10)
        gsn_knd_lys->setRowCount(count);
    // Each heading whole, and the grid as wide as its columns.
    QHeaderView* heading = gsn_knd_lys->horizontalHeader();
    for (int c = 0; c < gsn_knd_lys->columnCount(); ++c)
        set_column_width_keeping_heading(heading, c, gsn_knd_lys->columnWidth(c));
    // Measured after the loop, which may have changed the column widths. The planned columns add
    // up to 7500 twips, so the minimum of 7700 decides unless headings or frame need more.
    const int width =
        std::max(twips_to_pixels_x(this, 7700), heading->length() + 2 * gsn_knd_lys->frameWidth());
    gsn_knd_lys->setGeometry((m_frame.raam->width() - width) / 2, 8, width, gsn_knd_lys->height());
    // The grid's top is at 8, so a height of gsn_ok->y() - 16 ends 8 pixels above the button.
    fit_height_to_rows(gsn_knd_lys, gsn_knd_lys->rowCount(), gsn_ok->y() - 16);
}

// Escape and closing the window both end here. The fields are brought back before the dialog goes,
// so it is not left with the work details open.
void sk91_gesin::reject()
{
    show_parent_work_fields();
    QDialog::reject();
}

} // namespace tavro
