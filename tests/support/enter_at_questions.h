#pragma once

#include "platform/dialogs.h"
#include "platform/windows/widget_dialogs.h"

#include <QString>
#include <QStringList>

namespace tavro::test {

// The scripted dialogs, but a question (Yes/No or OK/Cancel) for which no scripted answer waits
// and whose text holds the marker (any question when it is empty) is shown as the program shows
// it and answered with Enter, as a user who does not read it answers it. Installed while it
// lives.
class enter_at_questions : public dialog_backend {
public:
    explicit enter_at_questions(QString marker = QString());
    ~enter_at_questions() override;
    enter_at_questions(const enter_at_questions&) = delete;
    enter_at_questions& operator=(const enter_at_questions&) = delete;

    dialog_reply show(const dialog_request& request) override;

    // The questions answered with Enter, in order, and the answer each Enter gave.
    const QStringList& asked() const { return m_asked; }
    const std::vector<dialog_answer>& answers() const { return m_answers; }

private:
    QString m_marker;
    widget_dialogs m_widgets;
    QStringList m_asked;
    std::vector<dialog_answer> m_answers;
};

} // namespace tavro::test
