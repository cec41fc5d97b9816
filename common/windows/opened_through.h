#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

namespace tavro {

// The password through which a window, or a frame inside one, was opened. The idle lock gives
// what it hid back only to that password: a window of the supervisor's is never handed to a
// holder of the user password.
enum class opening_password { user, supervisor, system };

// Which of the program's passwords a typed text is (it may be more than one).
struct password_match {
    bool user = false;
    bool supervisor = false;
    bool system = false;

    bool any() const { return user || supervisor || system; }
    // A user's window comes back to any of the passwords; the supervisor's and the system's
    // only to their own.
    bool gives_back(opening_password opened) const;
};

// Marks a window or a frame; a frame that opens again for the user is marked again.
void mark_opened_through(QWidget* widget, opening_password password);
// The widget's own mark; user for one never marked.
opening_password opened_through(const QWidget* widget);

// Held from the moment a password other than the user's is accepted: every window that first
// shows while one lives (the question it asks, the message that follows) is marked as opened
// through the highest password of those alive. A window already open before keeps its mark when
// it shows again meanwhile (restored from the task bar, given back by the idle lock).
class opened_through_scope {
public:
    explicit opened_through_scope(opening_password password);
    ~opened_through_scope();
    opened_through_scope(const opened_through_scope&) = delete;
    opened_through_scope& operator=(const opened_through_scope&) = delete;

    opening_password password() const { return m_password; }
    // Whether the window was shown (or hidden) before the scope began.
    bool was_open_before(const QWidget* window) const;

private:
    const opened_through_scope* m_outer;
    opening_password m_password;
    std::vector<QPointer<QWidget>> m_open_before;
};

} // namespace tavro
