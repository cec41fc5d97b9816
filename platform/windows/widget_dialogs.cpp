#include "platform/windows/widget_dialogs.h"

#include "platform/dialog_placement.h"
#include "platform/suite_path.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace tavro {

namespace {

QMessageBox::Icon icon_of(dialog_icon icon)
{
    switch (icon) {
    case dialog_icon::critical:
        return QMessageBox::Critical;
    case dialog_icon::question:
        return QMessageBox::Question;
    case dialog_icon::exclamation:
        return QMessageBox::Warning;
    case dialog_icon::information:
        return QMessageBox::Information;
    case dialog_icon::none:
        break;
    }
    return QMessageBox::NoIcon;
}

struct button_row {
    QMessageBox::StandardButton button;
    dialog_answer answer;
};

// Qt's own captions are English; the Afrikaans ones, with their keys.
QString afrikaans_caption(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Yes:
        return QStringLiteral("&Ja");
    case QMessageBox::No:
        return QStringLiteral("&Nee");
    case QMessageBox::Cancel:
        return QStringLiteral("Kanselleer");
    case QMessageBox::Abort:
        return QStringLiteral("Staak");
    case QMessageBox::Retry:
        return QStringLiteral("Probeer weer");
    case QMessageBox::Ignore:
        return QStringLiteral("Ignoreer");
    default:
        return QStringLiteral("OK");
    }
}

std::vector<button_row> buttons_of(dialog_buttons buttons)
{
    using B = QMessageBox;
    switch (buttons) {
    case dialog_buttons::ok:
        return {{B::Ok, dialog_answer::ok}};
    case dialog_buttons::ok_cancel:
        return {{B::Ok, dialog_answer::ok}, {B::Cancel, dialog_answer::cancel}};
    case dialog_buttons::abort_retry_ignore:
        return {{B::Abort, dialog_answer::abort},
                {B::Retry, dialog_answer::retry},
                {B::Ignore, dialog_answer::ignore}};
    case dialog_buttons::yes_no_cancel:
        return {{B::Yes, dialog_answer::yes}, {B::No, dialog_answer::no}, {B::Cancel, dialog_answer::cancel}};
    case dialog_buttons::yes_no:
        return {{B::Yes, dialog_answer::yes}, {B::No, dialog_answer::no}};
    case dialog_buttons::retry_cancel:
        return {{B::Retry, dialog_answer::retry}, {B::Cancel, dialog_answer::cancel}};
    }
    return {{B::Ok, dialog_answer::ok}};
}

// "Learners|*.dbf|All|*.*" becomes "Learners (*.dbf);;All (*.*)".
QString qt_filter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out.append(parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')');
    return out.join(QStringLiteral(";;"));
}

QString host_start(const QString& start)
{
    return start.isEmpty() ? QString() : host_path(start).value_or(QString());
}

dialog_reply path_reply(const QString& host)
{
    dialog_reply reply;
    if (host.isEmpty()) {
        reply.answer = dialog_answer::cancel;
        return reply;
    }
    reply.answer = dialog_answer::ok;
    reply.accepted = true;
    reply.text = suite_path_of_host(host);
    return reply;
}

dialog_reply printer_reply(const dialog_request& request, QWidget* parent)
{
    QPrinter printer;
    if (!request.start.isEmpty())
        printer.setPrinterName(request.start);
    printer.setCopyCount(request.copies);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(request.title);
    // A set-up only: the report chooses its own pages.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    dialog_reply reply;
    if (dialog.exec() != QDialog::Accepted) {
        reply.answer = dialog_answer::cancel;
        return reply;
    }
    reply.answer = dialog_answer::ok;
    reply.accepted = true;
    reply.text = printer.printerName();
    reply.copies = printer.copyCount();
    return reply;
}

dialog_reply font_reply(const dialog_request& request, QWidget* parent)
{
    QFont start;
    if (!request.font.family.isEmpty())
        start.setFamily(request.font.family);
    if (request.font.point_size > 0)
        start.setPointSizeF(request.font.point_size);
    start.setBold(request.font.bold);
    start.setItalic(request.font.italic);
    start.setUnderline(request.font.underline);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, start, parent, request.title);
    dialog_reply reply;
    if (!ok) {
        reply.answer = dialog_answer::cancel;
        return reply;
    }
    reply.answer = dialog_answer::ok;
    reply.accepted = true;
    // Qt's font dialog offers no colour: the text keeps the colours it has.
    reply.font = font_choice{chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic(),
                             chosen.underline(), QString()};
    return reply;
}

// A box sizes itself to its few words; an empty row as wide as the title needs widens it.
void keep_title_whole(QDialog& box)
{
    QLayout* layout = box.layout();
    if (!layout)
        return;
    const QMargins margins = layout->contentsMargins();
    auto* row = new QSpacerItem(title_bar_width(&box, box.windowTitle()) - margins.left() - margins.right(),
                                0, QSizePolicy::Minimum);
    if (auto* grid = qobject_cast<QGridLayout*>(layout))
        grid->addItem(row, grid->rowCount(), 0, 1, grid->columnCount());
    else
        layout->addItem(row);
}

// A capital's accent reaches above the font's ascent, where a label's first line begins: the
// label makes room for it there, or "LÊERS" reads "LĒERS" on the first line alone.
void keep_accents_whole(QDialog& box)
{
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        const QFontMetricsF metrics(label->font());
        const double above = -metrics.tightBoundingRect(label->text()).top() - metrics.ascent();
        if (above > 0)
            label->setContentsMargins(0, static_cast<int>(std::ceil(above)), 0, 0);
    }
}

// A message box that, once laid out for showing, moves clear of an area of the screen.
class placed_message_box : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    QRect clear_of;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (clear_of.isEmpty())
            return;
        QScreen* screen = QGuiApplication::screenAt(clear_of.center());
        if (!screen)
            screen = this->screen();
        // The window system's frame is not known before the box is mapped: a title bar's height
        // and a border are allowed for.
        const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        const QMargins frame(4, title + 4, 4, 4);
        const QPoint at = position_clear_of(size().grownBy(frame), clear_of,
                                            screen ? screen->availableGeometry() : QRect());
        move(at + QPoint(frame.left(), frame.top()));
    }
};

} // namespace

QPoint position_clear_of(const QSize& frame, const QRect& area, const QRect& screen)
{
    constexpr int gap = 8;
    const auto clamped = [&](QPoint at) {
        if (screen.isEmpty())
            return at;
        at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - frame.width())));
        at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - frame.height())));
        return at;
    };
    const int centre_x = area.center().x() - frame.width() / 2;
    const int centre_y = area.center().y() - frame.height() / 2;
    // Below, above, right, left of the area: the first place where the whole box fits on screen.
    const QPoint places[] = {{centre_x, area.bottom() + 1 + gap},
                             {centre_x, area.top() - gap - frame.height()},
                             {area.right() + 1 + gap, centre_y},
                             {area.left() - gap - frame.width(), centre_y}};
    for (const QPoint& place : places) {
        const QPoint at = clamped(place);
        if (!QRect(at, frame).intersects(area) && (screen.isEmpty() || screen.contains(QRect(at, frame))))
            return at;
    }
    // No room anywhere: below the area as far as the screen lets it, the area's top in sight.
    return clamped(places[0]);
}

int title_bar_width(const QWidget* window, const QString& title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int bar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return QFontMetrics(font).horizontalAdvance(title) + 6 * bar;
}

QString paths_kept_whole(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("\\S+"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    constexpr QChar word_joiner(0x2060);
    QString kept;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& m : word.globalMatch(text)) {
        const QString run = m.captured();
        if (!run.contains(u'\\') && !drive.match(run).hasMatch())
            continue;
        kept += text.mid(done, m.capturedStart() - done);
        for (qsizetype i = 0; i < run.size(); ++i) {
            if (i > 0)
                kept += word_joiner;
            kept += run[i];
        }
        done = m.capturedEnd();
    }
    return kept + text.mid(done);
}

widget_dialogs::widget_dialogs(std::function<bool()> afrikaans, text_look shown)
    : m_afrikaans(std::move(afrikaans)), m_shown(std::move(shown))
{
}

QString widget_dialogs::shown(const QString& text) const
{
    return m_shown ? m_shown(text) : text;
}

dialog_reply widget_dialogs::show(const dialog_request& given)
{
    QWidget* parent = QApplication::activeWindow();
    // A box without a title of its own shows the program's name, as the window system would.
    dialog_request request = given;
    if (request.title.isEmpty())
        request.title = QGuiApplication::applicationDisplayName();
    // The program's look comes first: a word joiner would split the words it reads.
    if (request.kind == dialog_kind::message || request.kind == dialog_kind::input) {
        request.title = shown(request.title);
        request.text = paths_kept_whole(shown(request.text));
    }
    const bool afrikaans = m_afrikaans && m_afrikaans();
    switch (request.kind) {
    case dialog_kind::message: {
        placed_message_box box(icon_of(request.icon), request.title, request.text, QMessageBox::NoButton, parent);
        box.clear_of = message_box_area_kept_clear();
        const auto rows = buttons_of(request.buttons);
        for (const button_row& row : rows) {
            QPushButton* button = box.addButton(row.button);
            if (afrikaans)
                button->setText(afrikaans_caption(row.button));
            if (row.answer == request.default_answer)
                box.setDefaultButton(button);
        }
        keep_title_whole(box);
        // A text that can be selected is drawn clipped to its lines, accents and all; a message
        // is there to be read, not copied.
        box.setTextInteractionFlags(Qt::NoTextInteraction);
        keep_accents_whole(box);
        box.exec();
        const auto clicked = box.standardButton(box.clickedButton());
        dialog_reply reply;
        reply.answer = rows.back().answer;
        for (const button_row& row : rows) {
            if (row.button == clicked)
                reply.answer = row.answer;
        }
        reply.accepted = reply.answer == dialog_answer::ok || reply.answer == dialog_answer::yes;
        return reply;
    }
    case dialog_kind::input: {
        QInputDialog dialog(parent);
        dialog.setWindowTitle(request.title);
        dialog.setLabelText(request.text);
        dialog.setTextEchoMode(request.masked ? QLineEdit::Password : QLineEdit::Normal);
        dialog.setTextValue(request.start);
        (void)dialog.sizeHint(); // lays the box out, which it otherwise does as it shows
        keep_title_whole(dialog);
        keep_accents_whole(dialog);
        if (afrikaans)
            dialog.setCancelButtonText(afrikaans_caption(QMessageBox::Cancel));
        // Of the size it is laid out for, as a message box is: a box the user may resize gets the
        // window manager's grip, an empty band below its buttons.
        dialog.layout()->setSizeConstraint(QLayout::SetFixedSize);
        const bool ok = dialog.exec() == QDialog::Accepted;
        dialog_reply reply;
        reply.accepted = ok;
        reply.answer = ok ? dialog_answer::ok : dialog_answer::cancel;
        reply.text = ok ? dialog.textValue() : QString();
        return reply;
    }
    case dialog_kind::open_file:
        return path_reply(QFileDialog::getOpenFileName(parent, request.text, host_start(request.start),
                                                       qt_filter(request.filter)));
    case dialog_kind::save_file:
        // The program asks before it replaces a file, in its own language, once it knows the
        // name with its extension.
        return path_reply(QFileDialog::getSaveFileName(parent, request.text, host_start(request.start),
                                                       qt_filter(request.filter), nullptr,
                                                       QFileDialog::DontConfirmOverwrite));
    case dialog_kind::folder:
        return path_reply(QFileDialog::getExistingDirectory(parent, request.text, host_start(request.start)));
    case dialog_kind::printer:
        return printer_reply(request, parent);
    case dialog_kind::font:
        return font_reply(request, parent);
    }
    return {};
}

void widget_dialogs::beep()
{
    QApplication::beep();
}

} // namespace tavro
