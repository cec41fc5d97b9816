/*
 * Shows a staff member's bank, tax, contract and pay fields as captioned boxes laid out from one
 * table of rows. The constructor builds the widgets first and then fills them from the general
 * record, because filling writes through the pointers that building sets. After that, focus drives
 * the page: eventFilter turns a focus change into a box index, and box_focus either rewrites a
 * money amount or drops a yes/no list whose pick goes back into the box. What the user changes
 * lives in the boxes alone.
 */
#include "ruvavo/staff/sk413_prg.h"

#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/press_roads.h"
#include "ruvavo/staff/opened_staff_records.h"
#include "ruvavo/staff/staff_page_texts.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavro {

namespace {

const QColor box_colour(255, 255, 192);
// These boxes get treatment of their own in layout, loading or focus handling. The table below
// uses the same names, so a number changed here moves both sides together; it must stay unique and
// below 15, the size of prs_data.
constexpr int contract_box = 9;
constexpr int salary_box = 10;
constexpr int tax_deducted_box = 11;
constexpr int tax_amount_box = 12;
constexpr int payment_type_box = 13;

// label is an index into data_teks and box one into prs_data. Numbering starts at 1, so slot 0 of
// both arrays stays null. limit counts characters.
struct page_row {
    int label;
    const char* afrikaans;
    const char* english;
    int box;
    int limit;
};

// In the order of the screen; the payment type shares the salary row.
const page_row rows[] = {
    {1, "BANKNAAM", "BANK NAME", 1, 30},
    {2, "TAKNOMMER", "BRANCH NUMBER", 2, 15},
    {3, "TELEFOONNOMMER", "TELEPHONE NUMBER", 3, 15},
    {4, "FAKSNOMMER", "FAX NUMBER", 4, 15},
    {5, "KONTAKPERSOON", "CONTACT PERSON", 5, 30},
    {6, "REKENINGTIPE", "ACCOUNT TYPE", 6, 10},
    {7, "REKENINGNOMMER", "ACCOUNT NUMBER", 7, 15},
    {14, "REKENINGHOUER", "ACCOUNT HOLDER", 14, 30},
    {8, "BELASTINGNOMMER", "TAX NUMBER", 8, 15},
    {9, "KONTRAK", "CONTRACT", contract_box, 1},
    {10, "SALARIS/LOON", "SALARY/WAGE", salary_box, 11},
    {13, "BETAALTIPE", "PAYMENT TYPE", payment_type_box, 1},
    {11, "BELASTING AF", "TAX DEDUCTABLE", tax_deducted_box, 1},
    {12, "BELASTING BEDRAG", "TAX AMOUNT", tax_amount_box, 11},
};

} // namespace

// Captions and values are set just once, here, so a later change of language or record does not
// reach a page that is already open.
sk413_prg::sk413_prg(const opened_staff_records& member, QWidget* parent)
    : staff_page(QStringLiteral("sk413_prg"), member.general, parent)
{
    build();
    Form_Load(member);
}

void sk413_prg::build()
{
    auto* outer = new QVBoxLayout(this);
    // Made before data_raam, so it lies beneath it in Qt's stacking order of siblings. No layout
    // holds it; set_backdrop ties it to the frame at the end.
    dr_shadow = new QFrame(this);
    dr_shadow->setObjectName(QStringLiteral("dr_shadow"));
    data_raam = new QFrame(this);
    data_raam->setObjectName(QStringLiteral("data_raam"));
    set_back_colour(data_raam, QColor(224, 224, 224));
    outer->addWidget(data_raam);
    auto* grid = new QGridLayout(data_raam);
    const QFont box_font = point_font(QStringLiteral("MS Sans Serif"), 8.25);

    int row = 0;
    for (const page_row& r : rows) {
        QLabel* label = make_row_caption(data_raam, QStringLiteral("data_teks"), r.label);
        data_teks[static_cast<std::size_t>(r.label)] = label;
        auto* box = new QLineEdit(data_raam);
        set_array_element(box, QStringLiteral("prs_data"), r.box);
        box->setFont(box_font);
        // Only the Base role of a copy is changed, which keeps the box's text and selection
        // colours as they were.
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, box_colour);
        box->setPalette(palette);
        // The limit also cuts text set from code, not just typing. It drives the width too: with
        // an average character of 6 pixels, a limit of 30 gives 188 pixels and a limit of 1 gives
        // 14.
        box->setMaxLength(r.limit);
        // Room for a value as long as the field holds: a bank's name shows whole.
        box->setMinimumWidth(box->fontMetrics().averageCharWidth() * r.limit + 8);
        if (r.box == salary_box || r.box == tax_amount_box)
            box->setAlignment(Qt::AlignRight);
        follow_key_rule(box);
        prs_data[static_cast<std::size_t>(r.box)] = box;
        // The salary takes grid row 10 and leaves row at 11. Stepping back puts the payment type
        // in row 10, columns 2 and 3, and the increment below restores 11 for the next entry. This
        // works only while the payment type directly follows the salary in the table.
        if (r.box == payment_type_box) {
            // Beside the salary on the row above.
            --row;
            grid->addWidget(label, row, 2);
            grid->addWidget(box, row, 3);
        } else {
            grid->addWidget(label, row, 0);
            grid->addWidget(box, row, 1);
        }
        ++row;
    }
    // The lists belong to the page and to no layout, so they can float over the boxes without
    // being clipped by data_raam. Slot 0 stays null.
    for (int list : {1, 2}) {
        auto* l = new QListWidget(this);
        set_array_element(l, QStringLiteral("ja_nee_lys"), list);
        l->hide();
        act_on_entry(l, [this, list](const QModelIndex&) { ja_nee_lys_Click(list); });
        ja_nee_lys[static_cast<std::size_t>(list)] = l;
    }

    add_ok_exit_row(outer, QStringLiteral("data_ok"), data_ok, staff_exit);
    set_backdrop(dr_shadow, data_raam);
    // TAVRO-RUVAVO stores nothing here: OK closes as exit does.
    connect(data_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(staff_exit, &QPushButton::clicked, this, &QDialog::reject);
}

void sk413_prg::Form_Load(const opened_staff_records& member)
{
    const bool afrikaans = ui_language_afrikaans;
    for (const page_row& r : rows)
        data_teks[static_cast<std::size_t>(r.label)]->setText(afrikaans ? QString::fromUtf8(r.afrikaans)
                                                                        : QString::fromUtf8(r.english));
    // Clearing first keeps the entries from doubling if the lists are ever filled again.
    for (int list : {1, 2}) {
        ja_nee_lys[static_cast<std::size_t>(list)]->clear();
        ja_nee_lys[static_cast<std::size_t>(list)]->addItems(yes_no_items(afrikaans));
    }

    const staff_general_record& g = member.general;
    const auto put = [this](int box, const auto& field) {
        prs_data[static_cast<std::size_t>(box)]->setText(trimmed_field_text(field));
    };
    put(1, g.bank_name);
    put(2, g.branch_number);
    put(3, g.bank_phone);
    put(4, g.bank_fax);
    put(5, g.bank_contact_person);
    put(6, g.account_type);
    put(7, g.account_number);
    put(8, g.tax_number);
    put(contract_box, g.contract_mark);
    put(tax_deducted_box, g.tax_deduction_mark);
    put(payment_type_box, g.payment_type);
    put(14, g.account_holder);
    // Amounts start in the form box_focus restores when focus leaves.
    prs_data[salary_box]->setText(money_text(g.salary));
    prs_data[tax_amount_box]->setText(money_text(g.tax_amount));
}

// The position found in prs_data is the box number itself. The empty slot 0 cannot match, since a
// watched object is never null. The event is passed on in either case, so the box still gets its
// focus change.
bool sk413_prg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto found = std::find(prs_data.begin(), prs_data.end(), watched);
        if (found != prs_data.end())
            box_focus(static_cast<int>(found - prs_data.begin()), event->type() == QEvent::FocusIn);
    }
    return staff_page::eventFilter(watched, event);
}

void sk413_prg::box_focus(int index, bool entered)
{
    if (index == salary_box || index == tax_amount_box) {
        QLineEdit* box = prs_data[static_cast<std::size_t>(index)];
        // A text that is no number stays as typed.
        if (const auto amount = read_money_text(box->text()))
            box->setText(entered ? money_text_focused(*amount) : money_text(*amount));
        return;
    }
    if (!entered)
        return;
    // Entering box 9 gives list 1 and box 11 gives list 2; another box gives 0 and drops nothing.
    const int list = index == contract_box ? 1 : index == tax_deducted_box ? 2 : 0;
    if (list == 0)
        return;
    drop_list_from(ja_nee_lys[static_cast<std::size_t>(list)], prs_data[static_cast<std::size_t>(index)], 60);
}

// Mirrors the choice in box_focus: list 1 writes to the contract box, list 2 to the tax box. An
// entry reading YES would leave Y.
void sk413_prg::ja_nee_lys_Click(int list)
{
    QListWidget* l = ja_nee_lys[static_cast<std::size_t>(list)];
    if (!l->currentItem())
        return;
    // The box holds one character: the entry's first letter.
    prs_data[list == 1 ? contract_box : tax_deducted_box]->setText(l->currentItem()->text().left(1));
    l->hide();
}

} // namespace tavro
