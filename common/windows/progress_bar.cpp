/*
 * Connects the progress services to one registered QProgressBar through a single static
 * bar_display. Registering a bar points that display at it and installs the display; the services
 * then read and set the bar's state and report start, step and finish. The two colours are kept as
 * properties on the bar itself, and each change rebuilds its whole style sheet from both.
 */
#include "common/windows/progress_bar.h"

#include "common/services/progress.h"
#include "common/windows/form_helpers.h"
#include "common/windows/window_look.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QProgressBar>

namespace tavro {

namespace {

const char* const bar_colour_property = "tavro_bar_colour";
const char* const back_colour_property = "tavro_back_colour";

// Border and colours together, as one style sheet holds them.
void restyle(QProgressBar* bar)
{
    // A new style sheet replaces the old one whole, so the colour not being changed has to be read
    // back here or it would be lost. A colour never set leaves its part out.
    const QVariant bar_colour = bar->property(bar_colour_property);
    const QVariant back_colour = bar->property(back_colour_property);
    QString sheet = QStringLiteral("QProgressBar { border: 1px solid black;");
    if (back_colour.isValid())
        sheet += QStringLiteral(" background-color: %1;").arg(back_colour.value<QColor>().name());
    sheet += u'}';
    if (bar_colour.isValid())
        sheet += QStringLiteral(" QProgressBar::chunk { background-color: %1; }")
                     .arg(bar_colour.value<QColor>().name());
    bar->setStyleSheet(sheet);
}

class bar_display : public progress_display {
public:
    // Turns null by itself when the frame deletes the bar, which is why the methods that use it
    // test it first.
    QPointer<QProgressBar> bar;

    progress_state state() const override
    {
        progress_state s;
        if (!bar)
            return s;
        s.maximum = bar->maximum();
        // A bar that is new or reset holds a value below its minimum, such as -1 for a range from
        // 0; that counts as 0.
        s.value = bar->value() < bar->minimum() ? 0 : bar->value();
        // Asks whether the bar itself was hidden, not whether it is on screen, so a frame not yet
        // shown does not make it count as hidden.
        s.visible = !bar->isHidden();
        s.busy_pointer = bar->testAttribute(Qt::WA_SetCursor) && bar->cursor().shape() == Qt::WaitCursor;
        return s;
    }

    void show_state(const progress_state& s) override
    {
        if (!bar)
            return;
        // The range goes first, because a QProgressBar ignores a value outside its present range.
        bar->setRange(0, s.maximum);
        bar->setValue(s.value);
        if (s.busy_pointer)
            bar->setCursor(Qt::WaitCursor);
        else
            bar->unsetCursor();
        bar->setVisible(s.visible);
    }

    void started() override
    {
        if (!bar)
            return;
        bar->setFixedHeight(twips_to_pixels_y(bar, 300));
        set_progress_bar_colour(bar, progress_bar_colour);
        set_progress_back_colour(bar, progress_back_colour);
        repaint_now();
    }

    // A long loop gives the event loop no turn, so the bar paints itself, at most a few times
    // a second. Nothing else runs: the loop's own window may not be ready for other handlers.
    void stepped() override
    {
        if (!bar)
            return;
        bar->raise();
        if (!m_since_paint.isValid() || m_since_paint.elapsed() >= 200)
            repaint_now();
    }

    void finished() override
    {
        // Override cursors form a stack and each restore takes off one, so the loop runs until
        // none is left.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

private:
    void repaint_now()
    {
        if (bar->isVisible())
            bar->repaint();
        // Restarted even when the bar was not visible, so the 200 milliseconds count from the last
        // attempt.
        m_since_paint.start();
    }

    QElapsedTimer m_since_paint;
};

bar_display& display()
{
    static bar_display d;
    return d;
}

} // namespace

void set_progress_bar(QProgressBar* bar)
{
    // Null clears the pointer, but the installed display is removed only if it is this one;
    // another display put in its place stays.
    display().bar = bar;
    if (bar)
        set_progress_display(&display());
    else if (current_progress_display() == &display())
        set_progress_display(nullptr);
}

QProgressBar* registered_progress_bar()
{
    return display().bar;
}

void set_progress_bar_colour(QProgressBar* bar, std::int32_t colour)
{
    if (!bar)
        return;
    bar->setProperty(bar_colour_property, bgr_colour(static_cast<unsigned int>(colour)));
    restyle(bar);
}

void set_progress_back_colour(QProgressBar* bar, std::int32_t colour)
{
    if (!bar)
        return;
    bar->setProperty(back_colour_property, bgr_colour(static_cast<unsigned int>(colour)));
    restyle(bar);
}

} // namespace tavro
