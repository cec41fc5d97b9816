#include "tests/sweep/window_sweep.h"

#include "common/services/globals.h"
#include "common/windows/controls.h"
#include "common/windows/loaded_dialog.h"
#include "platform/clock.h"
#include "tests/support/modal_steps.h"
#include "tests/support/window_manager.h"
#include "tests/support/window_system.h"
#include "tests/sweep/drawn_text.h"
#include "tests/sweep/language_pairs.h"
#include "tests/sweep/window_geometry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace tavro::test {

window_sweep::window_sweep(QString program, bool afrikaans, std::vector<excused_fault> excused)
    : m_program(std::move(program)), m_afrikaans(afrikaans), m_excused(std::move(excused))
{
    for (QWidget* w : QApplication::topLevelWidgets())
        m_made_before.append(w);
    // A window without a title of its own shows the program's name. (A display name of its
    // own, which the program does not set, would be added to every title on the title bar.)
    QCoreApplication::setApplicationName(m_program);
    m_modal_timer.setInterval(5);
    QObject::connect(&m_modal_timer, &QTimer::timeout, [this] {
        measure_watched();
        answer_modal();
    });
    m_modal_timer.start();
    m_window_manager = window_manager_runs();
    qApp->installEventFilter(this);
}

window_sweep::~window_sweep() = default;

bool window_sweep::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow())
            m_unplaced.insert(w);
    } else if (event->type() == QEvent::Destroy) {
        m_unplaced.remove(static_cast<QWidget*>(watched));
    }
    return false;
}

// A window manager places a window, and puts its frame round it, some moments after the
// window shows: a window is measured once it is drawn, in the window manager's hands and at
// rest.
void window_sweep::wait_for_placement(QWidget& window)
{
    if (!m_unplaced.remove(&window) || QGuiApplication::platformName() != u"xcb")
        return;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window))
        << window.objectName().toStdString() << " was not drawn";
    if (m_window_manager) {
        EXPECT_TRUE(managed_by_window_manager(&window))
            << window.objectName().toStdString() << " was not placed";
    }
    const QWindow* handle = window.windowHandle();
    QRect last = handle->frameGeometry();
    int still = 0;
    for (int tries = 0; still < 3 && tries < 100; ++tries) {
        QTest::qWait(10);
        still = handle->frameGeometry() == last ? still + 1 : 0;
        last = handle->frameGeometry();
    }
}

void window_sweep::answer_modals(std::map<QString, modal_answer> answers)
{
    m_answers = std::move(answers);
}

void window_sweep::set_answer_others(bool on)
{
    m_answer_others = on;
    m_walked = on ? QApplication::activeModalWidget() : nullptr;
}

void window_sweep::measure_watched()
{
    for (auto it = m_watched.begin(); it != m_watched.end();) {
        if (QWidget* w = shown_window(it->toLatin1().constData())) {
            measure(*w);
            m_seen.insert(*it);
            it = m_watched.erase(it);
        } else {
            ++it;
        }
    }
}

void window_sweep::answer_modal()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == m_walked)
        return;
    const QString class_name = QString::fromLatin1(modal->metaObject()->className());
    if (m_awaited.contains(class_name))
        return;
    const auto answer = m_answers.find(class_name);
    if (answer == m_answers.end() && !m_answer_others)
        return;
    if (modal == m_last_answered) {
        // One that its answer did not close.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        return;
    }
    m_last_answered = modal;
    const QString key = class_name + u' ' + modal->windowTitle();
    if (!m_answered.contains(key)) {
        m_answered.insert(key);
        measure(*modal, modal->windowTitle().isEmpty() ? QString() : u'"' + modal->windowTitle() + u'"');
    }
    if (answer != m_answers.end())
        answer->second(*modal);
    else
        close_by_escape(*modal);
    // A window answered and closed may come again at the same address. (The sweep is the
    // timer's context: a test may end, and the sweep go, before it fires.)
    QTimer::singleShot(50, this, [this, modal] {
        if (m_last_answered == modal)
            m_last_answered = nullptr;
    });
}

namespace {

// Words only an Afrikaans caption holds: seen in an English pass, they show a caption the
// window left in Afrikaans. Lists and boxes, which hold names and stored data, are not read.
bool afrikaans_word(const QString& word)
{
    return afrikaans_only_words().contains(word.toUpper());
}

QStringList afrikaans_captions(QWidget& window)
{
    QStringList found;
    QList<QWidget*> parts = window.findChildren<QWidget*>();
    parts.prepend(&window);
    for (QWidget* w : parts) {
        if (!w->isVisible() || (w->isWindow() && w != &window) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractScrollArea*>(w->parentWidget()))
            continue;
        for (const drawn_text& d : texts_drawn_by(*w)) {
            static const QRegularExpression non_letters(QStringLiteral("[^\\p{L}]+"));
            for (const QString& word : d.text.split(non_letters, Qt::SkipEmptyParts)) {
                if (afrikaans_word(word)) {
                    found << control_name(w) + QStringLiteral(": caption \"%1\" is in Afrikaans").arg(d.text);
                    break;
                }
            }
        }
    }
    return found;
}

// A caption that opens with a colon shows the colon of a text before it that is blank.
QStringList captions_opening_with_a_colon(QWidget& window)
{
    QStringList found;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->isVisible() && label->window() == &window && label->text().trimmed().startsWith(u':'))
            found << control_name(label) + QStringLiteral(": caption \"%1\" opens with a colon").arg(label->text());
    }
    return found;
}

} // namespace

bool window_sweep::is_excused(const QString& window, const QString& fault) const
{
    const QString control = fault.section(QStringLiteral(": "), 0, 0);
    const QString what = fault.section(QStringLiteral(": "), 1);
    for (const excused_fault& e : m_excused) {
        if (window != QLatin1String(e.window) || !what.startsWith(QLatin1String(e.fault)))
            continue;
        const QString name = QLatin1String(e.control);
        if (control == name || control.endsWith(u'/' + name))
            return true;
    }
    return false;
}

void window_sweep::measure(QWidget& window, const QString& state)
{
    wait_for_placement(window);
    // Layouts and the style settle before anything is measured.
    QApplication::processEvents();
    const QString name = window.objectName().isEmpty() ? QString::fromLatin1(window.metaObject()->className())
                                                       : window.objectName();
    const QString label = state.isEmpty() ? name : name + u' ' + state;
    m_measured << label;
    // For a look at the windows as measured: TAVRO_SWEEP_SHOTS names a folder for their pictures.
    // On a real display the whole screen too, as the user sees the window placed and framed.
    if (const QString shots = qEnvironmentVariable("TAVRO_SWEEP_SHOTS"); !shots.isEmpty()) {
        const QString name =
            QStringLiteral("%1/%2-%3-%4")
                .arg(shots, m_program, m_afrikaans ? QStringLiteral("af") : QStringLiteral("en"),
                     QString(label).replace(u' ', u'_').replace(u'/', u'-'));
        window.grab().save(name + QStringLiteral(".png"));
        if (QGuiApplication::platformName() == u"xcb" && window.screen())
            window.screen()->grabWindow(0).save(name + QStringLiteral("-screen.png"));
    }
    QStringList found = geometry_faults(window);
    // A window kept from before the language was chosen shows the captions it was made with.
    if (m_made_before.contains(window.window()))
        found.prepend(QStringLiteral("(window): was made before this pass's language was chosen"));
    // A window manager shows a window's icon in its title bar and task list: a blank one where
    // the window has none.
    if (window.isWindow() && window.windowIcon().isNull())
        found.prepend(QStringLiteral("(window): shows no icon"));
    // Minimised alone, a modal window would leave the windows it blocks answering nothing.
    if (window.isWindow() && window.isModal() && window.windowHandle() &&
        !window.windowHandle()->transientParent())
        found.prepend(QStringLiteral("(window): a modal window that names no window it stands over"));
    if (!m_afrikaans)
        found += afrikaans_captions(window);
    found += captions_opening_with_a_colon(window);
    QStringList faults;
    for (const QString& fault : found) {
        if (!is_excused(name, fault))
            faults << fault;
    }
    // A fault of a window reports once, in the first look that shows it.
    QStringList fresh;
    for (const QString& fault : faults) {
        if (!m_reported.contains(name + fault)) {
            m_reported.insert(name + fault);
            fresh << fault;
        }
    }
    faults = fresh;
    if (faults.isEmpty())
        return;
    m_offenders += int(faults.size());
    m_report << QStringLiteral("%1 (%2):").arg(label, QStringLiteral("%1x%2").arg(window.width()).arg(window.height()));
    for (const QString& fault : faults)
        m_report << QStringLiteral("    ") + fault;
}

QString window_sweep::report() const
{
    if (m_report.isEmpty())
        return QString();
    return QStringLiteral("%1 in %2: %3 faults\n")
               .arg(m_program, m_afrikaans ? QStringLiteral("Afrikaans") : QStringLiteral("English"))
               .arg(m_offenders) +
           m_report.join(u'\n');
}

std::shared_ptr<bool> expect_modal(window_sweep& sweep, const char* class_name, std::function<void(QWidget&)> steps)
{
    auto shown = std::make_shared<bool>(false);
    const QString awaited = QString::fromLatin1(class_name);
    sweep.await(awaited);
    on_modal(class_name, [&sweep, shown, awaited, steps = std::move(steps)](QWidget& window) {
        *shown = true;
        sweep.stop_awaiting(awaited);
        steps(window);
    });
    return shown;
}

void expect_shown(window_sweep& sweep, const char* class_name, const std::shared_ptr<bool>& shown)
{
    // A window that is not modal after all shows once the click's handler is done.
    EXPECT_TRUE(QTest::qWaitFor([&] { return *shown; }, 3000)) << class_name << " did not show";
    sweep.stop_awaiting(QString::fromLatin1(class_name));
}

void in_modal(window_sweep& sweep, const char* class_name, const std::function<void()>& open,
              std::function<void(QWidget&)> steps)
{
    const auto shown = expect_modal(sweep, class_name, std::move(steps));
    open();
    expect_shown(sweep, class_name, shown);
}

void close_by_escape(QWidget& window)
{
    // Keys go to the active window: an Esc sent before the window became active, or once it
    // has closed, would press the Esc button (EXIT) of the window under it.
    if (!window.isVisible())
        return;
    wait_until_active(window.window());
    QTest::keyClick(&window, Qt::Key_Escape);
}

namespace {

// A click on a window in the frame brings it in front of the other windows there first.
void bring_to_front(QWidget* control)
{
    for (QWidget* p = control; p; p = p->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
            if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub)
                sub->mdiArea()->setActiveSubWindow(sub);
            return;
        }
    }
}

// Where a user clicks the button: a radio button or check box takes a click only on its mark
// and text, and a short text leaves the middle of a wide one empty.
QPoint click_point(QAbstractButton* button)
{
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    if (!radio && !qobject_cast<QCheckBox*>(button))
        return button->rect().center();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()
        ->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button)
        .center();
}

} // namespace

void click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    bring_to_front(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, click_point(button));
}

void click(QWidget& window, const QString& button_name)
{
    auto* button = window.findChild<QAbstractButton*>(button_name);
    ASSERT_NE(button, nullptr) << window.objectName().toStdString() << " has no " << button_name.toStdString();
    click(button);
}

QWidget* shown_window(const char* class_name)
{
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->inherits(class_name) && w->isVisible() &&
            (w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget())))
            return w;
    }
    return nullptr;
}

namespace {

// Where the item shows, or the nearest column of its row that shows.
QPoint item_point(QAbstractItemView* view, int row, int column)
{
    bring_to_front(view);
    const QAbstractItemModel* model = view->model();
    for (int c = column; c < column + model->columnCount(); ++c) {
        const QModelIndex index = model->index(row, c % model->columnCount());
        view->scrollTo(index);
        if (const QRect rect = view->visualRect(index); !rect.isEmpty())
            return rect.center();
    }
    ADD_FAILURE() << "row " << row << " of " << view->objectName().toStdString() << " does not show";
    return {};
}

} // namespace

void click_item(QAbstractItemView* view, int row, int column, Qt::MouseButton button)
{
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->viewport(), button, {}, item_point(view, row, column));
}

void double_click_item(QAbstractItemView* view, int row, int column)
{
    ASSERT_NE(view, nullptr);
    const QPoint at = item_point(view, row, column);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

namespace {

// While it lives, the sweep measures and closes any modal window that shows.
class answering_others {
public:
    explicit answering_others(window_sweep& sweep) : m_sweep(sweep) { m_sweep.set_answer_others(true); }
    ~answering_others() { m_sweep.set_answer_others(false); }

private:
    window_sweep& m_sweep;
};

QSet<const QWidget*> shown_parts(const QWidget& window)
{
    QSet<const QWidget*> shown;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (w->isVisible())
            shown.insert(w);
    }
    return shown;
}

} // namespace

void measure_after(window_sweep& sweep, QWidget& window, const QString& state, const std::function<void()>& action)
{
    // The action may close the window for good.
    const QPointer<QWidget> alive(&window);
    {
        const answering_others closer(sweep);
        action();
        QApplication::processEvents();
    }
    if (alive && alive->isVisible())
        sweep.measure(*alive, state);
}

void probe_boxes(window_sweep& sweep, QWidget& window)
{
    for (QLineEdit* box : window.findChildren<QLineEdit*>()) {
        if (!box->isVisible() || !box->isEnabled() || qobject_cast<QAbstractSpinBox*>(box->parentWidget()) ||
            qobject_cast<QComboBox*>(box->parentWidget()))
            continue;
        const QString name = control_name(box) + (array_element_index(box) >= 0
                                                      ? QStringLiteral("(%1)").arg(array_element_index(box))
                                                      : QString());
        for (const bool twice : {false, true}) {
            const QSet<const QWidget*> before = shown_parts(window);
            const QString state = (twice ? QStringLiteral("double-click ") : QStringLiteral("click ")) + name;
            {
                const answering_others closer(sweep);
                if (twice)
                    QTest::mouseDClick(box, Qt::LeftButton);
                else
                    QTest::mouseClick(box, Qt::LeftButton);
                QApplication::processEvents();
            }
            if (!window.isVisible())
                return;
            const QSet<const QWidget*> after = shown_parts(window);
            if (!(after - before).isEmpty())
                sweep.measure(window, state);
        }
    }
}

void sweep_test::SetUp()
{
    suite_test::SetUp();
    make_workstation();
    // Options dialogs stay loaded between uses: each pass loads them afresh in its language.
    unload_all_options();
    // The message boxes met on the way take their default (Cancel, No or nothing typed).
    dialogs().set_unexpected_handler([](const dialog_request&) {});
}

void sweep_test::make_workstation()
{
    set_fixed_today(QDate(2026, 3, 2));
    // The demo school, so that the family page, the mark lists and the marks sheet open with
    // data in them.
    make_school(demo_school_options(QString(), 2026));
}

void sweep_test::TearDown()
{
    close_windows();
    dialogs().set_unexpected_handler([](const dialog_request& r) {
        ADD_FAILURE() << "unexpected dialog: " << r.text.toStdString();
    });
    suite_test::TearDown();
}

void sweep_test::expect_no_faults(const window_sweep& sweep)
{
    EXPECT_EQ(sweep.offenders(), 0) << sweep.report().toStdString();
}

} // namespace tavro::test
