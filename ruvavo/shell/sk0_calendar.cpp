#include "ruvavo/shell/sk0_calendar.h"

#include "common/services/date_text.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/window_look.h"
#include "platform/clock.h"
#include "platform/value.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QLocale>

namespace tavro {

QString calendar_date;
TAVRO_PROGRAM_VALUES(calendar_date);

namespace {

constexpr int shadow_twips = 120;
constexpr int margin = 6;

} // namespace

sk0_calendar::sk0_calendar(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("sk0_calendar"));
    resize(twips_to_size(this, 3630, 3255));
    set_back_colour(this, bgr_colour(0x00808080));

    dr_shadow = new QFrame(this);
    dr_shadow->setObjectName(QStringLiteral("dr_shadow"));
    dr_shadow->setFrameShape(QFrame::NoFrame);
    dr_shadow->setStyleSheet(QStringLiteral("background: #404040;"));
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Dates are typed into the box the calendar fills; the month's own digit editor passed
    // through invalid dates on the way to a month such as 02 and took years such as 229.
    MonthView1->setDateEditEnabled(false);
    // The year typed in the month's heading stays within the dates the programs keep (day
    // numbers count from 1899/12/30): a year such as 229 would reach the box as 0229.
    MonthView1->setMinimumDate(QDate(1900, 1, 1));
    // The month and day names speak the program's language; the calendar's own locale only, so
    // that the programs' dates and numbers keep their fixed forms.
    MonthView1->setLocale(ui_language_afrikaans ? QLocale(QLocale::Afrikaans, QLocale::SouthAfrica)
                                                : QLocale(QLocale::English, QLocale::SouthAfrica));
    // The month fills the laid-out window, or the window grows to the month's fonts: the window
    // then ends with the shadow, with no empty band where the month is smaller than the layout.
    const QSize shadow = twips_to_size(this, shadow_twips, shadow_twips);
    const QSize room = size() - QSize(2 * margin + shadow.width(), 2 * margin + shadow.height());
    const QSize view = MonthView1->sizeHint().expandedTo(room);
    MonthView1->setGeometry(margin, margin, view.width(), view.height());
    dr_shadow->setGeometry(margin + shadow.width(), margin + shadow.height(), view.width(), view.height());
    dr_shadow->lower();
    setFixedSize(view.width() + 2 * margin + shadow.width(), view.height() + 2 * margin + shadow.height());

    set_captions(ui_language_afrikaans);
    MonthView1->setSelectedDate(today());

    connect(MonthView1, &QCalendarWidget::clicked, this, &sk0_calendar::MonthView1_DateClick);
    // Enter on the day that the arrow keys reached picks it, as a click does.
    connect(MonthView1, &QCalendarWidget::activated, this, &sk0_calendar::MonthView1_DateClick);
}

void sk0_calendar::set_captions(bool afrikaans)
{
    setWindowTitle(afrikaans ? QStringLiteral("KALENDER") : QStringLiteral("CALENDAR"));
}

void sk0_calendar::MonthView1_DateClick(const QDate& date)
{
    calendar_date = display_date(serial_of_date(date));
    accept();
}

std::optional<QString> sk0_calendar::pick_date(QWidget* owner, const QDate& shown)
{
    sk0_calendar dialog(owner);
    if (shown.isValid())
        dialog.MonthView1->setSelectedDate(shown);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return calendar_date;
}

} // namespace tavro
