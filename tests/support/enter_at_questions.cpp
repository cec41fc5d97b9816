/*
 * Sends each dialog request either to the scripted dialogs or to a real box that it answers itself
 * with Return.
 */
#include "tests/support/enter_at_questions.h"

#include "tests/support/test_support.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace tavro::test {

enter_at_questions::enter_at_questions(QString marker) : m_marker(std::move(marker))
{
    set_dialog_backend(this);
}

enter_at_questions::~enter_at_questions()
{
    // The scripted dialogs come back, whichever backend was installed before.
    set_dialog_backend(&dialogs());
}

dialog_reply enter_at_questions::show(const dialog_request& request)
{
    const bool question = request.kind == dialog_kind::message && request.buttons != dialog_buttons::ok;
    if (!question || !dialogs().all_answers_used() || !request.text.contains(m_marker))
        return dialogs().show(request);
    m_asked << request.text;
    // Queued before show(), which returns only with the reply; the timer fires while the box is
    // up.
    QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            QTest::keyClick(box, Qt::Key_Return);
    });
    const dialog_reply reply = m_widgets.show(request);
    m_answers.push_back(reply.answer);
    return reply;
}

} // namespace tavro::test
