#pragma once

#include <QLabel>
#include <QStyle>

class QColor;
class QObject;
class QFont;
class QFrame;
class QListWidget;
class QPushButton;
class QRect;
class QString;
class QTimer;
class QWidget;

namespace tavro {

class click_label;

// A font as the window designs give them: a family at a point size ("Arial 8.25").
QFont point_font(const QString& family, double points, bool bold = false);

void set_text_colour(QWidget* widget, const QColor& colour);
// Fills the widget's background with the colour.
void set_back_colour(QWidget* widget, const QColor& colour);

// A label named after its member, in the font, colour and alignment given.
QLabel* make_label(QWidget* parent, const QString& name, const QFont& font, const QColor& colour,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// The same, as a label that works as a button (click_label, below).
click_label* make_click_label(QWidget* parent, const QString& name, const QFont& font, const QColor& colour,
                              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// The date panel at the right of a form's heading band (2055 by 1095 twips, its left side at
// `left` twips): the date, the time and the program's version in white, each label under its name.
struct date_panel {
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* prg_version = nullptr;
};
date_panel make_date_panel(QWidget* band, const QString& name, double left = 7800);
// "Timer1", the window's clock: a tick a second keeps the date panel's time current. The
// window connects and starts it.
QTimer* make_clock_timer(QWidget* window);

// The heading band across the top of the print windows ("kop_raam", 9855 by 1095 twips): the
// program line "ops_ops1", the window's title in large blue print, the line under it in small red
// print (the data folder, "dir_disp", unless named otherwise) and the date panel "datum_kop".
// The labels go straight into the window's own members.
struct print_heading_members {
    QLabel*& ops_ops1;
    QLabel*& title;
    QLabel*& info;
    QLabel*& ops_datum;
    QLabel*& ops_tyd;
    QLabel*& prg_version;
};
QFrame* make_print_heading(QWidget* form, const print_heading_members& members,
                           const QString& title_name = QStringLiteral("admin_ops"),
                           const QString& info_name = QStringLiteral("dir_disp"));

// A button that shows one of the style's standard pictures; never a dialog's default button.
QPushButton* make_picture_button(QWidget* parent, const QString& name, QStyle::StandardPixmap picture);
// The same, placed at `at` with its picture at the size given.
QPushButton* make_picture_button(QWidget* parent, const QString& name, QStyle::StandardPixmap picture,
                                 const QRect& at, int icon_size = 18);

// Shows a pop-up list of choices for a box as a drop-down's list drops: under the box (over it
// where the window has no room below), at least as wide as the box and the list's longest item,
// its left on the box's left (its right on the box's right where the window ends), and as high
// as its items up to `max_height` pixels.
void drop_list_from(QListWidget* list, const QWidget* box, int max_height);
// The width a list needs to show its longest item whole at the height given (with room for the
// scroll bar when its items need more height).
int list_width_for_items(const QListWidget* list, int height);

// An element of a control array: its objectName is "<name>_<index>"; the array's name and the
// element's index go with it, as the saved options of a form name a control by both.
void set_array_element(QWidget* control, const QString& name, int index);
// The name a control is known by: its array's name, or else its objectName.
QString control_name(const QObject* control);
// The element's index in its control array; -1 for a control outside any array.
int array_element_index(const QObject* control);

// The large gradient button of the splashes and main windows; checkable when asked.
QPushButton* make_candy_button(QWidget* parent, const QString& name, bool checkable = false);

// Closes a window from one of its own handlers: hidden at once, destroyed when control is
// back in the event loop. A window in the frame's MDI area goes with its sub-window.
void unload_self(QWidget* window);

// A label that works as a button: it reports a press of the left mouse button, and of Enter or
// Space once it has the focus; the focus marks it as it marks a button. Tab reaches it, a
// click leaves the focus where it was.
class click_label : public QLabel {
    Q_OBJECT
public:
    explicit click_label(QWidget* parent = nullptr);

    // Out of the Tab order: for labels that a window's own focus steps must pass over (the
    // range markers beside the boxes they point at).
    void pass_over_by_tab();
    bool passed_over_by_tab() const { return m_passed_over; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_passed_over = false;
};

} // namespace tavro
