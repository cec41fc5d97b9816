#pragma once

#include "tests/support/test_support.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAbstractButton;
class QAbstractItemView;
class QWidget;

namespace tavro::test {

// A fault the sweep lets stand: the window's object name, the control's (it matches the fault's
// control path or that path's last part), how the fault's text begins ("covers", "reaches",
// "item", ...) and why.
struct excused_fault {
    const char* window;
    const char* control;
    const char* fault;
    const char* reason;
};

// What the walk does in a modal window it meets on the way: the window is measured first.
using modal_answer = std::function<void(QWidget& window)>;

// Walks a program's windows in one language, measuring each as it shows (see geometry_faults),
// and reports the faults window by window.
class window_sweep : public QObject {
public:
    window_sweep(QString program, bool afrikaans, std::vector<excused_fault> excused);
    ~window_sweep();

    // Measures the window as it shows now; `state` tells two looks of one window apart.
    void measure(QWidget& window, const QString& state = QString());

    // From now on, each modal window of a class in the table that shows is measured (once for
    // each caption it shows) and answered as the table says; while `answer_others` is on, any
    // other modal window is measured and closed with Esc.
    void answer_modals(std::map<QString, modal_answer> answers);
    // (The modal window shown when it is turned on is the one walked: it stays.)
    void set_answer_others(bool on);
    bool answers_others() const { return m_answer_others; }
    // A window of the class that shows on its own (a progress window) is measured once when it
    // first shows.
    void watch(const QString& class_name) { m_watched.insert(class_name); }
    // Whether a watched window of the class has shown (and been measured).
    bool was_watched(const QString& class_name) const { return m_seen.contains(class_name); }
    // A modal window of the class is walked by the caller, not answered.
    void await(const QString& class_name) { m_awaited.insert(class_name); }
    void stop_awaiting(const QString& class_name) { m_awaited.remove(class_name); }

    // Every window measured that has faults, with its faults; empty when none has.
    QString report() const;
    int offenders() const { return m_offenders; }
    // The windows measured, each as "<object name>[ <state>]".
    const QStringList& measured() const { return m_measured; }
    bool afrikaans() const { return m_afrikaans; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool is_excused(const QString& window, const QString& fault) const;
    void wait_for_placement(QWidget& window);
    void answer_modal();
    void measure_watched();

    QString m_program;
    bool m_afrikaans;
    std::vector<excused_fault> m_excused;
    QStringList m_measured;
    QStringList m_report;
    QSet<QString> m_reported;
    int m_offenders = 0;

    std::map<QString, modal_answer> m_answers;
    QSet<QString> m_awaited;
    QSet<QString> m_watched;
    QSet<QString> m_seen;
    bool m_answer_others = false;
    QWidget* m_walked = nullptr;
    QSet<QString> m_answered;
    QWidget* m_last_answered = nullptr;
    QList<QPointer<QWidget>> m_made_before; // the windows there when the pass began
    QTimer m_modal_timer;
    // Windows shown that the window manager may not have placed yet.
    QSet<QWidget*> m_unplaced;
    bool m_window_manager = false;
};

// Runs the steps once a modal window of the class shows after `open` (a click or key of the
// user's); the steps close it. Fails the test when none showed.
void in_modal(window_sweep& sweep, const char* class_name, const std::function<void()>& open,
              std::function<void(QWidget&)> steps);
// The same in two parts, for a modal window that shows only once another has closed: the steps
// are set to run when it shows; then the test waits until it has.
std::shared_ptr<bool> expect_modal(window_sweep& sweep, const char* class_name, std::function<void(QWidget&)> steps);
void expect_shown(window_sweep& sweep, const char* class_name, const std::shared_ptr<bool>& shown);
// Closes the modal window the user's way: Esc.
void close_by_escape(QWidget& window);
void click(QAbstractButton* button);
// Clicks the named button of the window; fails the test when it has none.
void click(QWidget& window, const QString& button_name);
// Clicks (with the button given) or double-clicks the item of a list or grid at the row and
// column (or the next column that shows), after scrolling it into view.
void click_item(QAbstractItemView* view, int row, int column = 0, Qt::MouseButton button = Qt::LeftButton);
void double_click_item(QAbstractItemView* view, int row, int column = 0);

// The shown window of the class: a top-level window or one in the frame's MDI area.
QWidget* shown_window(const char* class_name);

// Runs the user's action and measures the window in the state it leaves; a modal window the
// action opens is measured too and closed with Esc.
void measure_after(window_sweep& sweep, QWidget& window, const QString& state, const std::function<void()>& action);

// Clicks, then double-clicks, every box of the window as a user trying them would, and measures
// the window each time that shows something new (a pop-up list, a row of boxes); a modal window
// such a click opens (a calendar) is measured and closed with Esc.
void probe_boxes(window_sweep& sweep, QWidget& window);

// The name of a test whose parameter is the language (true for Afrikaans).
inline std::string language_name(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Afrikaans" : "English";
}

// The demo school of 2026 in a temporary folder; today is 2 March 2026 (a month of six
// calendar rows).
class sweep_test : public suite_test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The day and the school the walk starts on; a test that walks another workstation says so.
    virtual void make_workstation();
    // The report of all faults fails the test in one message.
    void expect_no_faults(const window_sweep& sweep);
};

} // namespace tavro::test
