#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include <optional>

class QCalendarWidget;
class QFrame;

namespace tavro {

// The date picked last in the calendar, in display form (yyyy.mm.dd); empty until the first
// pick of the run. Only a pick changes it.
extern QString calendar_date;

// The small date picker opened next to a date field. A click on a date stores it in
// calendar_date and closes the dialog as accepted; the close box stores nothing.
class sk0_calendar : public QDialog {
    Q_OBJECT
public:
    explicit sk0_calendar(QWidget* owner = nullptr);

    // Shows the dialog modally on the given date (today when it is not valid). The picked
    // date in display form; nothing when the dialog was closed without a pick, so the caller
    // keeps its field as it was.
    static std::optional<QString> pick_date(QWidget* owner, const QDate& shown);

    QCalendarWidget* MonthView1 = nullptr;
    QFrame* dr_shadow = nullptr;

private:
    void set_captions(bool afrikaans);
    void MonthView1_DateClick(const QDate& date);
};

} // namespace tavro
