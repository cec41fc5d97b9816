/*
 * Asks the user where a report should go and hands the answer to the printer_choice functions.
 * choose_printer saves the print job values, runs the dialog modally and then asks
 * finish_printer_choice whether an output was chosen; the dialog's own result code is not
 * consulted. The button handlers therefore have to record the choice before they close the dialog.
 * The dialog object outlives its closing and stays reachable until the next choice replaces it or
 * its parent window destroys it.
 */
#include "common/printing/kies_drukker.h"

#include "common/printing/end_report.h"
#include "common/printing/print_state.h"
#include "common/printing/printer_choice.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/window_look.h"
#include "platform/printer/printer.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace tavro {

namespace {

// The pointer turns null by itself when the dialog is destroyed, for instance along with its
// parent window, so later readers find null and not a dangling address.
QPointer<kies_drukker> loaded;

// The low byte is the red part: 0x000000C0 is red 192 with no green or blue. Values written in the
// usual red-green-blue order would swap red and blue here.
const QColor dark_red = bgr_colour(0x000000C0);
const QColor light_grey = bgr_colour(0x00E0E0E0);
const QColor green = bgr_colour(0x00008000);

} // namespace

// Asking for the title hint alone beside CustomizeWindowHint leaves out the default close button.
// Sizes and positions are given in twips; at 96 pixels to the inch, 15 twips make a pixel, so 5790
// by 5310 becomes 386 by 354.
kies_drukker::kies_drukker(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("kies_drukker"));
    setFixedSize(twips_to_size(this, 5790, 5310));
    const auto place = [this](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(QRect(QPoint(twips_to_pixels_x(this, left), twips_to_pixels_y(this, top)),
                             twips_to_size(this, width, height)));
    };

    kd_raam = new QFrame(this);
    kd_raam->setObjectName(QStringLiteral("kd_raam"));
    kd_raam->setFrameShape(QFrame::Box);
    kd_raam->setLineWidth(2);
    kd_raam->setStyleSheet(QStringLiteral("QFrame#kd_raam { border: 2px solid #008000; }"));
    place(kd_raam, 0, 0, 5790, 5310);

    kd_prent = new QLabel(kd_raam);
    kd_prent->setObjectName(QStringLiteral("kd_prent"));
    kd_prent->setAlignment(Qt::AlignCenter);
    kd_prent->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(96, 96));
    place(kd_prent, 960, 120, 3855, 2850);

    // This label lies over the picture, which spans 120 to 2970 from the top while the label spans
    // 1200 to 1800. It has to be created after the picture, since later siblings are stacked above
    // earlier ones.
    drukker_naam = make_click_label(kd_raam, QStringLiteral("drukker_naam"),
                                    point_font(QStringLiteral("Arial"), 12, true), dark_red, Qt::AlignCenter);
    set_back_colour(drukker_naam, light_grey);
    drukker_naam->setFrameShape(QFrame::Box);
    drukker_naam->setWordWrap(true);
    drukker_naam->setCursor(Qt::PointingHandCursor);
    place(drukker_naam, 360, 1200, 5070, 600);

    drukwerk_naam = make_label(kd_raam, QStringLiteral("drukwerk_naam"), point_font(QStringLiteral("Tahoma"), 9),
                               green, Qt::AlignCenter);
    drukwerk_naam->setWordWrap(true);
    place(drukwerk_naam, 240, 3060, 5310, 420);

    const auto button = [this](const char* name) {
        auto* b = new QPushButton(kd_raam);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default unless told otherwise; without this, Return
        // could press one as the dialog's default.
        b->setAutoDefault(false);
        b->setFont(point_font(QStringLiteral("Arial"), 9, true));
        return b;
    };
    druk_ok = button("druk_ok");
    place(druk_ok, 360, 3540, 2460, 420);
    druk_stop = button("druk_stop");
    place(druk_stop, 2970, 3540, 2460, 420);
    druk_wysig = button("druk_wysig");
    place(druk_wysig, 360, 4020, 1560, 420);
    kies_excel = button("kies_excel");
    place(kies_excel, 2115, 4020, 1560, 420);
    kies_html = button("kies_html");
    place(kies_html, 3870, 4020, 1560, 420);

    auto* rule = new QFrame(kd_raam);
    rule->setObjectName(QStringLiteral("kd_streep"));
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: #008000;"));
    place(rule, 360, 4530, 5070, 30);

    kies_mono = button("kies_mono");
    place(kies_mono, 360, 4680, 1560, 420);
    kies_kleur = button("kies_kleur");
    place(kies_kleur, 3870, 4680, 1560, 420);

    set_captions(ui_language_afrikaans);

    // The printer's name works as SELECT does; Tab reaches it last, so that the keys start on OK.
    setTabOrder(kies_kleur, drukker_naam);
    connect(drukker_naam, &click_label::clicked, this, &kies_drukker::druk_wysig_Click);
    connect(druk_ok, &QPushButton::clicked, this, &kies_drukker::druk_ok_Click);
    // reject is virtual, so the button and Escape share the override that records the
    // cancellation.
    connect(druk_stop, &QPushButton::clicked, this, &kies_drukker::reject);
    connect(druk_wysig, &QPushButton::clicked, this, &kies_drukker::druk_wysig_Click);
    connect(kies_excel, &QPushButton::clicked, this, &kies_drukker::kies_excel_Click);
    connect(kies_html, &QPushButton::clicked, this, &kies_drukker::kies_html_Click);
    connect(kies_kleur, &QPushButton::clicked, this, &kies_drukker::kies_kleur_Click);
    connect(kies_mono, &QPushButton::clicked, this, &kies_drukker::kies_mono_Click);
}

void kies_drukker::set_captions(bool afrikaans)
{
    druk_ok->setText(afrikaans ? QStringLiteral("DRUK") : QStringLiteral("PRINT"));
    // Must be set before the HTML tip below, which is copied from this one.
    druk_ok->setToolTip(print_to_tip(afrikaans));
    druk_stop->setText(afrikaans ? QStringLiteral("KANSELLEER") : QStringLiteral("CANCEL"));
    druk_stop->setToolTip(afrikaans ? QStringLiteral(" Kanselleer drukwerk ") : QStringLiteral(" Cancel printing "));
    druk_wysig->setText(afrikaans ? QStringLiteral("VERANDER") : QStringLiteral("SELECT"));
    druk_wysig->setToolTip(afrikaans ? QStringLiteral(" Kies 'n ander drukker ")
                                     : QStringLiteral(" Select a different printer "));
    kies_excel->setText(QStringLiteral("EXCEL"));
    kies_html->setText(QStringLiteral("HTML"));
    // HTML prints on paper: no HTML file is written, so its tip says where the report goes.
    kies_html->setToolTip(druk_ok->toolTip());
    kies_kleur->setText(afrikaans ? QStringLiteral("KLEUR") : QStringLiteral("COLOUR"));
    kies_kleur->setToolTip(afrikaans ? QStringLiteral(" Doen drukwerk in kleur ")
                                     : QStringLiteral(" Do printing in colour "));
    kies_mono->setText(QStringLiteral("MONO"));
    kies_mono->setToolTip(afrikaans ? QStringLiteral(" Doen drukwerk in swart ")
                                    : QStringLiteral(" Do printing in black "));
}

void kies_drukker::Form_Load()
{
    set_captions(ui_language_afrikaans);
    drukker_naam->setText(printer_shown(ui_language_afrikaans));
    drukwerk_naam->setText(report_heading);
    centre_form(this);
}

// Runs at each show, so the printer name and the red caption are brought up to date then, and not
// just when the dialog is loaded.
void kies_drukker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void kies_drukker::Form_Activate()
{
    drukker_naam->setText(printer_shown(ui_language_afrikaans));
    printer_choice_activate();
    mark_colour_buttons();
}

void kies_drukker::mark_colour_buttons()
{
    // The choice in force has its caption in red, the other in black.
    const auto mark = [](QPushButton* b, bool in_force) {
        QPalette palette = b->palette();
        palette.setColor(QPalette::ButtonText, in_force ? Qt::red : Qt::black);
        b->setPalette(palette);
    };
    mark(kies_kleur, colour_printing);
    mark(kies_mono, !colour_printing);
}

void kies_drukker::druk_ok_Click()
{
    // The choice is carried out while the dialog is still open; accept then ends exec, after which
    // choose_printer asks for the outcome.
    printer_choice_print();
    accept();
}

void kies_drukker::reject()
{
    printer_choice_cancel();
    QDialog::reject();
}

void kies_drukker::druk_wysig_Click()
{
    // Hiding takes the dialog off the screen during the printer selection and also tells exec to
    // stop, but exec cannot return until this handler does, so the selection is finished by then.
    // The base class reject is called on failure, which passes by the override and its
    // printer_choice_cancel.
    hide();
    if (printer_choice_select())
        accept();
    else
        QDialog::reject();
}

void kies_drukker::kies_excel_Click()
{
    // Answered or not, the dialog is done: a cancelled prompt leaves no output chosen.
    printer_choice_excel();
    accept();
}

void kies_drukker::kies_html_Click()
{
    printer_choice_html();
    accept();
}

void kies_drukker::kies_kleur_Click()
{
    // Only the setting and the captions change; the dialog stays open for the choice of output.
    colour_printing = true;
    mark_colour_buttons();
}

void kies_drukker::kies_mono_Click()
{
    colour_printing = false;
    mark_colour_buttons();
}

bool choose_printer()
{
    printer& p = current_printer();
    if (p.document_started())
        p.end_doc();
    // Deleting the previous dialog also clears the pointer, and deleting null does nothing on the
    // first call.
    delete loaded.data();
    auto* dialog = new kies_drukker(QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    loaded = dialog;
    // The listener captures nothing and looks up the dialog when it is called, so it may run after
    // this function has returned or after the dialog has gone.
    set_report_end_listener([] {
        if (loaded)
            loaded->drukwerk_naam->clear();
    });
    // Saved before the dialog can change anything, so that the values can be put back when no
    // output is chosen.
    keep_print_job_values();
    dialog->Form_Load();
    dialog->exec();
    if (finish_printer_choice())
        return true;
    put_back_print_job_values();
    return false;
}

void name_print_job(const QString& name)
{
    if (!export_to_excel)
        current_printer().set_document_name(name.trimmed());
}

kies_drukker* loaded_printer_choice()
{
    // The dialog is still owned here: callers must not delete it, nor keep the pointer past the
    // next choose_printer, which destroys it.
    return loaded.data();
}

} // namespace tavro
