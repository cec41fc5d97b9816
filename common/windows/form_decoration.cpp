#include "common/windows/form_decoration.h"

#include "common/services/audit_trail.h"
#include "common/services/date_text.h"
#include "common/services/form_context.h"
#include "common/services/globals.h"
#include "common/services/help_documents.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "platform/clock.h"
#include "platform/suite_path.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace tavro {

namespace {

void set_top(QWidget* w, int twips)
{
    w->move(w->x(), twips_to_pixels_y(w, twips));
}

void set_background(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void set_text_style(QWidget* w, const QString& family, int points, bool bold, const QColor& colour)
{
    w->setFont(point_font(family, points, bold));
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}

void set_caption(QWidget* w, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
}

// A host's system name can be longer than the panel that shows it ("(DEBIAN GNU/LINUX 12
// (BOOKWORM))"): the label ends at the panel's edge and goes on on the lines below, whole.
void wrap_in_parent(QWidget* w)
{
    auto* label = qobject_cast<QLabel*>(w);
    const QWidget* parent = w->parentWidget();
    if (!label || !parent)
        return;
    const int room = parent->width() - label->x();
    if (room <= 0 || label->width() <= room)
        return;
    label->setWordWrap(true);
    label->resize(room, label->heightForWidth(room));
}

} // namespace

QColor inactive_title_colour()
{
    return QApplication::palette().color(QPalette::Inactive, QPalette::Highlight);
}

void decorate_form(QWidget* form)
{
    if (!form)
        return;
    const QColor title = inactive_title_colour();
    QWidget* version = nullptr;
    QWidget* container_a = nullptr;
    QWidget* container_b = nullptr;
    bool has_internet_version = false;

    const QList<QWidget*> controls = form->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        const QString name = w->objectName();
        if (name == u"ops_datum") {
            set_top(w, 120);
        } else if (name == u"ops_tyd") {
            set_top(w, 360);
        } else if (name == u"prg_version") {
            set_top(w, 600);
            version = w;
            container_a = w->parentWidget();
            set_background(container_a, title);
        } else if (name == u"internet_version") {
            has_internet_version = true;
        }
        if (name.toUpper().contains(u"EXIT")) {
            QWidget* container = w->parentWidget();
            set_background(container, title);
            container_b = container;
            // A panel inside a further frame colours that frame too.
            QWidget* outer = container->parentWidget();
            if (container != form && outer && outer != form) {
                set_background(outer, title);
                container_b = outer;
            }
        }
    }

    QLabel* internet_below_version = nullptr;
    if (version && !has_internet_version) {
        auto* label = new QLabel(QStringLiteral("version"), version->parentWidget());
        internet_below_version = label;
        label->setObjectName(QStringLiteral("internet_version"));
        label->setGeometry(version->x(), twips_to_pixels_y(label, 840), twips_to_pixels_x(label, 510),
                           twips_to_pixels_y(label, 195));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setAutoFillBackground(false);
        label->setFrameShape(QFrame::NoFrame);
        label->adjustSize();
        label->setEnabled(true);
        label->raise();
        label->show();
    }

    for (QWidget* w : form->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        QWidget* container = w->parentWidget();
        if (container && (container == container_a || container == container_b) &&
            name != u"internet_version")
            set_background(w, title);
        if (name == u"ops_datum") {
            set_text_style(w, QStringLiteral("TAHOMA"), 8, false, Qt::white);
            set_caption(w, display_date(serial_of_date(today())));
        } else if (name == u"ops_tyd") {
            set_text_style(w, QStringLiteral("TAHOMA"), 8, false, Qt::white);
            set_caption(w, time_text_now());
        } else if (name == u"prg_version") {
            set_text_style(w, QStringLiteral("Copperplate Gothic"), 8, false, QColor(255, 0, 0));
            set_caption(w, QStringLiteral(" (") + windows_name.trimmed().toUpper() + u')');
            w->adjustSize();
            wrap_in_parent(w);
        } else if (name == u"internet_version") {
            set_text_style(w, QStringLiteral("Copperplate Gothic"), 8, false,
                           internet_connected() ? QColor(255, 255, 0) : QColor(0, 0, 0));
            // Without a version list and a web address there is nothing to show, not "()".
            const QString version = internet_version_text().trimmed();
            const QString address = maker_web_address();
            const bool shown = !version.isEmpty() || !address.isEmpty();
            set_caption(w, shown ? version + QStringLiteral(" (") + address + u')' : QString());
            // An empty line takes no room from a system name on two lines.
            w->setVisible(shown);
        }
    }

    // A system name on two lines pushes the internet version below it down.
    if (internet_below_version && internet_below_version->y() <= version->geometry().bottom())
        internet_below_version->move(internet_below_version->x(), version->geometry().bottom() + 1);

    // The window's internal name: its objectName, else its class, which carries the same name.
    const QString name = form->objectName();
    append_audit_entry(
        name.isEmpty()
            ? QString::fromLatin1(form->metaObject()->className()).section(QStringLiteral("::"), -1)
            : name);
}

value show_data_context(QWidget* form, bool year_only)
{
    if (!form)
        return value();
    // The window's title and data context say what a dialog opened over it is about.
    mark_form_caption(form->findChild<QWidget*>(QStringLiteral("admin_ops")));
    // The first in the window's order, as decorate_form walks it.
    const QList<QWidget*> labels = form->findChildren<QWidget*>(QStringLiteral("dir_disp"));
    if (QWidget* label = labels.value(0)) {
        mark_form_caption(label);
        label->setFont(point_font(QStringLiteral("ARIAL"), 12, true));
        set_text_colour(label, QColor(128, 0, 128));
        set_top(label, running_program_name() == u"TAVRO-STAFF" ? 710 : 750);
        // Laid out for a smaller face: the larger one needs its line's height, else its
        // letters lose their tops and feet.
        const QMargins margins = label->contentsMargins();
        const int frame = qobject_cast<QFrame*>(label) ? 2 * static_cast<QFrame*>(label)->frameWidth() : 0;
        const int text = QFontMetrics(label->font()).boundingRect(QRect(0, 0, 2000, 2000), 0, QStringLiteral("X")).height();
        const int line = text + margins.top() + margins.bottom() + frame;
        if (label->height() < line)
            label->resize(label->width(), line);
    }
    const data_context context = data_context_for(form->windowTitle(), year_only);
    form->setWindowTitle(context.caption);
    return context.result;
}

} // namespace tavro
