#include "common/windows/grade_windows.h"

#include "common/services/progress.h"
#include "common/services/window_grade.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QMdiSubWindow>
#include <QWidget>

namespace tavro {

namespace {

// Watches every key and mouse press of the program; what it keeps is the windows' grades.
class grade_keeper final : public QObject {
public:
    QHash<const QWidget*, window_grade> grades;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
            // A long step lets messages run: the files it opened since stay as they are.
            if (watched->isWidgetType() && !inside_long_step())
                make_current_for(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The window the widget stands in: a top-level window, or a child window of the frame's
    // area. A dialog of its own (the marks sheet) keeps what it made the program's.
    void make_current_for(const QWidget* widget) const
    {
        for (const QWidget* w = widget; w; w = w->parentWidget()) {
            if (const auto found = grades.constFind(w); found != grades.cend()) {
                found->make_current();
                return;
            }
            if (w->isWindow() || qobject_cast<const QMdiSubWindow*>(w))
                return;
        }
    }
};

grade_keeper& keeper()
{
    static grade_keeper* k = [] {
        auto* made = new grade_keeper;
        if (QCoreApplication* app = QCoreApplication::instance()) {
            made->setParent(app);
            app->installEventFilter(made);
        }
        return made;
    }();
    return *k;
}

} // namespace

void keep_window_grade(QWidget& window, const window_grade& grade)
{
    grade_keeper& k = keeper();
    if (!k.grades.contains(&window))
        QObject::connect(&window, &QObject::destroyed, &k, [&k, w = &window] { k.grades.remove(w); });
    k.grades.insert(&window, grade);
}

const window_grade* kept_window_grade(const QWidget& window)
{
    const auto found = keeper().grades.constFind(&window);
    return found == keeper().grades.cend() ? nullptr : &*found;
}

} // namespace tavro
