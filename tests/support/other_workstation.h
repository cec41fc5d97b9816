#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/types.h>

namespace tavro::test {

// Another workstation on the test's data root: a copy of this test process (fork_test_copy)
// working as another user, with its own registry of running programs, that the test steps
// through. Its steps run in the copy; at each reached() the copy tells the test and waits until
// the test lets it go on (or kills it). The copy ends when its steps return, with its own
// checks' result as its exit code.
class other_workstation {
public:
    other_workstation(const QByteArray& user, const QString& runtime_folder,
                      const std::function<void(other_workstation&)>& steps);
    ~other_workstation();
    other_workstation(const other_workstation&) = delete;
    other_workstation& operator=(const other_workstation&) = delete;

    // In the copy.
    void reached();

    // In the test. Each waits a bounded time: a copy that hangs fails the test and is killed.
    bool await_reached();
    void go_on();
    // Ends the copy as a crash or a power cut would: no window closes, nothing is released.
    void kill();
    // Ends the copy as a logout does: SIGTERM, and waits for its end.
    void terminate();
    // Lets the copy go on to its end; True when it ended with its checks passed.
    bool finished();

private:
    pid_t m_pid = -1;
    int m_line = -1; // a socket between the test and the copy
};

} // namespace tavro::test
