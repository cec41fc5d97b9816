/*
 * Shows the suite's manuals as radio buttons on two panels and opens the chosen one, or a PDF
 * picked from disk. load() decides first whether a window is needed at all, since a waiting
 * help_file_name is opened directly. The constructor builds the options, whose group ids are the
 * manual numbers, and pdf_ok_Click turns the checked id back into a path. One button group spans
 * both panels, so at most one manual is chosen at a time.
 */
#include "common/windows/acrobat_interface.h"

#include "common/services/globals.h"
#include "common/services/help_documents.h"
#include "common/services/language.h"
#include "common/services/open_manual_file.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/gradient.h"
#include "common/windows/window_look.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavro {

namespace {

// The blue part is the high byte: 0x80 blue, no green and no red.
const QColor option_colour = bgr_colour(0x00800000); // dark blue

QFrame* make_panel(QWidget* parent, const QString& name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    // The selector carries the object name because QLabel is a QFrame too: a plain QFrame rule
    // would also draw the border round the label inside the panel.
    panel->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: #E0E0E0; border: 1px solid #80FF80; }").arg(name));
    return panel;
}

} // namespace

acrobat_interface::acrobat_interface(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("acrobat_interface"));
    setFixedSize(twips_to_size(this, 10335, 4575));

    pdf_raam1 = make_panel(this, QStringLiteral("pdf_raam1"));
    pdf_raam2 = make_panel(this, QStringLiteral("pdf_raam2"));
    m_options = new QButtonGroup(this);
    const QFont font = point_font(QStringLiteral("Arial"), 9);
    // um_opsie has 16 entries and entry 0 stays empty, so manual_count may not go above 15.
    for (int i = 1; i <= manual_count; ++i) {
        auto* option = new QRadioButton(this);
        option->setObjectName(QStringLiteral("um_opsie(%1)").arg(i));
        option->setFont(font);
        option->setLayoutDirection(Qt::RightToLeft); // caption left of the button
        set_text_colour(option, option_colour);
        // The id is the manual's number, which checkedId() hands back in pdf_ok_Click.
        m_options->addButton(option, i);
        um_opsie[static_cast<std::size_t>(i)] = option;
    }
    Label1 = make_label(pdf_raam1, QStringLiteral("Label1"), font, option_colour);

    // Each option at its own width from the panel's leading edge. An alignment would be read
    // in the option's own right-to-left direction and push every option to the far edge.
    const auto add_option = [this](QVBoxLayout* column, int i, int indent) {
        auto* row = new QHBoxLayout;
        row->addSpacing(indent);
        row->addWidget(um_opsie[static_cast<std::size_t>(i)]);
        row->addStretch(1);
        column->addLayout(row);
    };
    auto* left = new QVBoxLayout(pdf_raam1);
    // The three lists here and the one for the right panel together name each number from 1 to 15
    // once. A manual added later needs a place in one of them, or its button belongs to no layout.
    for (int i : {1, 13, 14, 2})
        add_option(left, i, 0);
    left->addWidget(Label1);
    // Indented by 24 pixels to stand as a group under Label1.
    for (int i : {4, 5, 6})
        add_option(left, i, 24);
    for (int i : {8, 11})
        add_option(left, i, 0);
    auto* right = new QVBoxLayout(pdf_raam2);
    for (int i : {3, 7, 9, 10, 12, 15})
        add_option(right, i, 0);
    right->addStretch(1);

    pdf_soek = make_picture_button(this, QStringLiteral("pdf_soek"), QStyle::SP_FileDialogContentsView);
    pdf_ok = make_picture_button(this, QStringLiteral("pdf_ok"), QStyle::SP_DialogOkButton);
    pdf_exit = make_picture_button(this, QStringLiteral("pdf_exit"), QStyle::SP_DialogCloseButton);

    auto* panels = new QHBoxLayout;
    panels->addWidget(pdf_raam1);
    panels->addWidget(pdf_raam2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(pdf_soek);
    buttons->addWidget(pdf_ok);
    buttons->addWidget(pdf_exit);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panels, 1);
    layout->addLayout(buttons);

    set_captions(ui_language_afrikaans);
    // White to silver grey from top to bottom.
    paint_gradient(this, 255, 255, 255, 192, 192, 192, 0, height());
    centre_form(this);
    clear_options();

    connect(pdf_ok, &QPushButton::clicked, this, &acrobat_interface::pdf_ok_Click);
    connect(pdf_soek, &QPushButton::clicked, this, &acrobat_interface::pdf_soek_Click);
    connect(pdf_exit, &QPushButton::clicked, this, &acrobat_interface::close);
}

acrobat_interface* acrobat_interface::load(QWidget* parent)
{
    // Callers must expect a null result, which here means the document was handed on and not that
    // something failed.
    if (!help_file_name.trimmed().isEmpty()) {
        open_help_file_name();
        return nullptr;
    }
    auto* window = new acrobat_interface(parent);
    // The window deletes itself on closing, also through pdf_exit, so a caller may not use the
    // returned pointer after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

// Called once, from the constructor, so a window already open keeps its captions when the language
// changes. The title and Label1 read the same in both languages.
void acrobat_interface::set_captions(bool afrikaans)
{
    setWindowTitle(QStringLiteral("TAVRO-ADMIN - ACROBAT READER"));
    Label1->setText(QStringLiteral("TAVRO-BEHAVIOUR"));
    for (int i = 1; i <= manual_count; ++i) {
        const manual_entry& entry = manual(i);
        um_opsie[static_cast<std::size_t>(i)]->setText(afrikaans ? entry.afrikaans_caption
                                                                 : entry.english_caption);
    }
}

void acrobat_interface::clear_options()
{
    // One group keeps a single manual chosen across both panels; it must let go to clear.
    m_options->setExclusive(false);
    for (int i = 1; i <= manual_count; ++i)
        um_opsie[static_cast<std::size_t>(i)]->setChecked(false);
    m_options->setExclusive(true);
}

void acrobat_interface::pdf_ok_Click()
{
    const int chosen = m_options->checkedId();
    // checkedId() is -1 while no option is checked.
    if (chosen < 1)
        return;
    // The choice was read before this, as clearing loses it. The list is then ready for another
    // manual, since the window stays open.
    clear_options();
    open_manual_file(manual_path(chosen));
}

void acrobat_interface::pdf_soek_Click()
{
    const QString picked = open_file_dialog(QString(), QStringLiteral("*.pdf"), QStringLiteral("PDF|*.pdf"));
    // An empty answer, a path that is not a PDF and a file that does not exist all end here
    // without a message.
    if (picked.isEmpty() || !is_pdf_path(picked) || !file_exists(picked))
        return;
    open_document(picked);
}

} // namespace tavro
