/*
 * Shows the progress of a print job in a small window that is built only when needed.
 * install_print_progress_window hands the print framework a single view object, which passes each
 * state on to the window. The first visible state creates the window, later ones refill, show or
 * hide it, and unload lets go of it so that the next visible state builds a new one.
 */
#include "common/printing/wys_druk_vordering.h"

#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/gradient.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPointer>
#include <QProgressBar>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>

namespace tavro {

namespace {

// setPlainText replaces the whole document, so the alignment has to be merged into its blocks
// again after each new text.
void set_centred_text(QPlainTextEdit* box, const QString& text)
{
    box->setPlainText(text);
    QTextCursor cursor(box->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(format);
}

// Stands between the framework and a window that may not exist. A hidden state never creates one,
// and the QPointer turns null if the window is destroyed elsewhere, so a later visible state
// starts afresh.
class window_view : public print_progress_view {
public:
    void show_state(const print_progress_state& state) override
    {
        if (!state.visible && !m_window)
            return;
        if (!m_window)
            m_window = new wys_druk_vordering;
        m_window->show_state(state);
    }

    void unload() override
    {
        if (m_window)
            unload_form(m_window);
        m_window = nullptr;
    }

    wys_druk_vordering* window() const { return m_window; }

private:
    QPointer<wys_druk_vordering> m_window;
};

// The static view lives until the program ends, so the pointer given to the framework stays valid,
// and print_progress_window asks the same object.
window_view* installed_view()
{
    static window_view view;
    return &view;
}

} // namespace

wys_druk_vordering::wys_druk_vordering(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("wys_druk_vordering"));
    resize(twips_to_size(this, 3735, 3255));
    set_back_colour(this, palette().color(QPalette::Button).darker(115));

    dr_shadow = new QWidget(this);
    dr_shadow->setObjectName(QStringLiteral("dr_shadow"));
    set_back_colour(dr_shadow, QColor(0xC0, 0xC0, 0xC0));

    druk_raam = new QFrame(this);
    druk_raam->setObjectName(QStringLiteral("druk_raam"));
    druk_raam->setFrameShape(QFrame::NoFrame);
    druk_raam->setGeometry(twips_rect(this, 360, 360, 2895, 2415));
    set_back_colour(druk_raam, QColor(0xFF, 0xE0, 0xC0));

    wdv_drukker = make_label(druk_raam, QStringLiteral("wdv_drukker"), point_font(QStringLiteral("Arial"), 9),
                             QColor(0, 0, 0xFF), Qt::AlignCenter);
    wdv_drukker->setGeometry(twips_rect(this, 60, 120, 2775, 255));

    wdv_opskrif = new QPlainTextEdit(druk_raam);
    wdv_opskrif->setObjectName(QStringLiteral("wdv_opskrif"));
    wdv_opskrif->setReadOnly(true);
    wdv_opskrif->setFrameShape(QFrame::NoFrame);
    wdv_opskrif->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    wdv_opskrif->setStyleSheet(QStringLiteral("color: #400000; background: #FFC080;"));
    wdv_opskrif->setGeometry(twips_rect(this, 120, 480, 2655, 540));
    // Two lines of the report's title fill the box: the page's own margin would push the second
    // past its foot.
    wdv_opskrif->document()->setDocumentMargin(1);

    Animation1 = new QProgressBar(druk_raam);
    Animation1->setObjectName(QStringLiteral("Animation1"));
    Animation1->setTextVisible(false);
    Animation1->setRange(0, 1);
    // The left edge comes to 960 twips, half of what the frame's 2895 leave beside a bar of 975;
    // the page label below starts there too.
    Animation1->setGeometry(twips_rect(this, (2895 - 975) / 2.0, 1140, 975, 735));

    wdv_bladsy = make_label(druk_raam, QStringLiteral("wdv_bladsy"), point_font(QStringLiteral("Arial"), 12),
                            QColor(0x80, 0, 0), Qt::AlignCenter);
    wdv_bladsy->setFrameShape(QFrame::Box);
    wdv_bladsy->setText(QStringLiteral("bladsy"));
    wdv_bladsy->setGeometry(twips_rect(this, 960, 1980, 975, 330));

    centre_form(this);
}

// Runs at every show, also after a hide, so the backdrop is painted again each time the window
// returns.
void wys_druk_vordering::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Form_Load();
}

void wys_druk_vordering::Form_Load()
{
    paint_backdrop(dr_shadow, druk_raam);
}

// The texts are set before the window is shown, so it appears already filled. The heading is
// rewritten only when it differs, which leaves its document alone while just the page changes.
void wys_druk_vordering::show_state(const print_progress_state& state)
{
    wdv_drukker->setText(state.wdv_drukker);
    if (wdv_opskrif->toPlainText() != state.wdv_opskrif)
        set_centred_text(wdv_opskrif, state.wdv_opskrif);
    wdv_bladsy->setText(state.wdv_bladsy);
    // A busy bar runs while its range is empty.
    Animation1->setRange(0, state.animation_running ? 0 : 1);
    if (state.visible && !isVisible())
        show();
    else if (!state.visible && isVisible())
        hide();
    // repaint() draws before it returns, so a new page shows even if the caller keeps printing
    // without going back to the event loop.
    if (isVisible())
        repaint();
}

void install_print_progress_window()
{
    set_print_progress_view(installed_view());
}

wys_druk_vordering* print_progress_window()
{
    return installed_view()->window();
}

} // namespace tavro
