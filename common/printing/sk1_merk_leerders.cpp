/*
 * Lets the user tick learners in a sorted list and gives the caller the positions of the ticked
 * ones. One loaded dialog serves every caller: list_learners replaces its list, then
 * choose_learners runs it modally and reads the ticks. The search and mark-all buttons turn ticks
 * over in that same list, so their effects add up until the dialog is accepted. The positions
 * travel as item data, which keeps them independent of the sorted order on the screen.
 */
#include "common/printing/sk1_merk_leerders.h"

#include "common/services/language.h"
#include "common/services/text_helpers.h"
#include "common/windows/check_list_box.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/loaded_dialog.h"
#include "platform/dialogs.h"

#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace tavro {

// The buttons must exist before set_captions, which writes their tool tips. The OK button goes
// straight to accept(), the result choose_learners looks for.
sk1_merk_leerders::sk1_merk_leerders(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("sk1_merk_leerders"));
    setFixedSize(twips_to_size(this, 5895, 7830));
    const auto at = [this](int left, int top) {
        return QPoint(twips_to_pixels_x(this, left), twips_to_pixels_y(this, top));
    };

    ppl_lys = new check_list_box(this, QStringLiteral("ppl_lys"));
    ppl_lys->setSortingEnabled(true);
    ppl_lys->setStyleSheet(QStringLiteral("QListWidget { background: #FFFFC0; }"));
    ppl_lys->setGeometry(QRect(at(360, 120), twips_to_size(this, 5175, 6810)));

    soek_leerders =
        make_picture_button(this, QStringLiteral("soek_leerders"), QStyle::SP_FileDialogContentsView);
    soek_leerders->setGeometry(QRect(at(360, 7080), twips_to_size(this, 495, 495)));
    merk_alles = make_picture_button(this, QStringLiteral("merk_alles"), QStyle::SP_BrowserReload);
    merk_alles->setGeometry(QRect(at(2700, 7080), twips_to_size(this, 495, 495)));
    merk_ok = make_picture_button(this, QStringLiteral("merk_ok"), QStyle::SP_DialogOkButton);
    merk_ok->setGeometry(QRect(at(5040, 7080), twips_to_size(this, 495, 495)));

    set_captions(ui_language_afrikaans);

    connect(soek_leerders, &QPushButton::clicked, this, &sk1_merk_leerders::soek_leerders_Click);
    connect(merk_alles, &QPushButton::clicked, this, &sk1_merk_leerders::merk_alles_Click);
    connect(merk_ok, &QPushButton::clicked, this, &QDialog::accept);
}

void sk1_merk_leerders::set_captions(bool afrikaans)
{
    setWindowTitle(afrikaans ? QStringLiteral("MERK LEERDERS") : QStringLiteral("MARK LEARNERS"));
    soek_leerders->setToolTip(afrikaans ? QStringLiteral(" Soek en merk leerder(s) in lys ")
                                        : QStringLiteral(" Search for and mark learner(s) in list "));
    merk_alles->setToolTip(afrikaans ? QStringLiteral(" Selekteer/Deselekteer alle leerders in lys ")
                                     : QStringLiteral(" Select/Deselect all learners in list "));
}

sk1_merk_leerders* sk1_merk_leerders::form()
{
    return &loaded_options<sk1_merk_leerders>();
}

// Reversing before a stable sort puts the later of two equal texts first: A at 0, B at 1 and A at
// 2 become A 2, A 0, B 1. Sorting is off while the rows are added so that each stays where this
// order puts it.
void sk1_merk_leerders::list_learners(std::vector<listed_learner> learners)
{
    // Sorted once into the places the list's own sorted insert gives (before an equal text),
    // then added as they stand: a sorted insert a learner cost a search of item texts each.
    std::reverse(learners.begin(), learners.end());
    std::stable_sort(learners.begin(), learners.end(),
                     [](const listed_learner& a, const listed_learner& b) { return a.text < b.text; });
    check_list_box* ppl_lys = form()->ppl_lys;
    ppl_lys->clear();
    ppl_lys->setSortingEnabled(false);
    for (const listed_learner& l : learners)
        ppl_lys->add_item(l.text, l.ticked, l.position);
    ppl_lys->setSortingEnabled(true);
}

// exec() runs its own event loop, in which the dialog can be destroyed; the QPointer then turns
// null and is tested before the list is read. An empty optional means that the choice was not
// accepted, which callers must keep apart from a list without positions.
std::optional<QList<int>> sk1_merk_leerders::choose_learners(QWidget* opener)
{
    QPointer<sk1_merk_leerders> dialog = form();
    // Over its form, below the form's heading where the screen has room.
    centre_over(dialog, opener);
    const int result = dialog->exec();
    if (!dialog || result != QDialog::Accepted)
        return std::nullopt;
    return dialog->ppl_lys->ticked_data();
}

void sk1_merk_leerders::Form_Load()
{
    if (ppl_lys->count() > 0)
        ppl_lys->setCurrentRow(0);
    // The dialog outlives a single use, so the captions follow the language set now, not the one
    // at construction.
    set_captions(ui_language_afrikaans);
}

void sk1_merk_leerders::keyPressEvent(QKeyEvent* event)
{
    // Escape is OK here: the choice stands. Only a close from outside (the idle lock) rejects.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog's own handling of Escape would reject, and choose_learners would then return
        // nothing.
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Turns each row over by itself, so a mixed list stays mixed: with only the first of three ticked,
// the other two end up ticked. The current row moves along and returns to the top at the end.
void sk1_merk_leerders::merk_alles_Click()
{
    for (int row = 0; row < ppl_lys->count(); ++row) {
        ppl_lys->setCurrentRow(row);
        ppl_lys->invert_tick(row);
    }
    if (ppl_lys->count() > 0)
        ppl_lys->setCurrentRow(0);
}

// Turns over the tick of every row that contains the text anywhere, so "12" finds both (112) and
// (120), and the same search again undoes the first. A blank answer must stop here, because an
// empty text is contained in every row. The last match stays the current row.
void sk1_merk_leerders::soek_leerders_Click()
{
    const std::optional<QString> answer =
        input_box(in_language(QStringLiteral("LEERDER VAN/NAME/TOELATINGSNOMMER"),
                              QStringLiteral("LEARNER SURNAME/NAMES/ADMISSION NUMBER")));
    if (!answer || answer->trimmed().isEmpty())
        return;
    // The comparison is case-sensitive against the upper-cased search text, as the lists have
    // always been searched.
    const QString sought = to_upper_text(*answer).trimmed();
    for (int row = 0; row < ppl_lys->count(); ++row) {
        if (!ppl_lys->item(row)->text().contains(sought))
            continue;
        ppl_lys->setCurrentRow(row);
        ppl_lys->invert_tick(row);
    }
}

} // namespace tavro
