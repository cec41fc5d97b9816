#pragma once

#include "platform/dialogs.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace tavro {

// The real dialogs of the programs. Their buttons speak the program's language: `afrikaans`
// tells, at each dialog, whether it is Afrikaans (none: English). `shown` gives a text of a
// message or input box, and its title, as the program shows its texts (none: as given). A path
// in a box's text breaks at no line's end.
class widget_dialogs : public dialog_backend {
public:
    using text_look = std::function<QString(const QString&)>;
    explicit widget_dialogs(std::function<bool()> afrikaans = {}, text_look shown = {});
    dialog_reply show(const dialog_request& given) override;
    void beep() override;

private:
    QString shown(const QString& text) const;

    std::function<bool()> m_afrikaans;
    text_look m_shown;
};

// Where a box of the frame's size goes to cover nothing of the area: below it, else above, right
// or left, the first place the whole box fits on the screen (its available geometry); none
// fitting, below the area as far as the screen lets it.
QPoint position_clear_of(const QSize& frame, const QRect& area, const QRect& screen);

// The width a window needs for the window system to draw its title whole: it draws the title in
// a bold face beside an icon and three buttons, and shortens a title wider than that leaves
// ("TAVRO... VAVO" over a few words).
int title_bar_width(const QWidget* window, const QString& title);

// The text with every path in it ("C:\TAVRO-BACKUP\MONDAY", a run of characters up to a blank
// that holds a backslash or starts with a drive) held together by word joiners, so that the line
// breaks before or after it, never after "C:" or at a hyphen inside it.
QString paths_kept_whole(const QString& text);

} // namespace tavro
