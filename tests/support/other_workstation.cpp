/*
 * Runs steps in a forked copy of the test and lets the parent hold and release it over a socket
 * pair. In the copy, reached() sends a mark and blocks until a byte comes back; the parent meets
 * it with await_reached() and releases it with go_on(). finished() lets the copy run to its end,
 * while kill() and terminate() end it by signal. In the parent, m_pid is above 0 only until the
 * copy has been waited for.
 */
#include "tests/support/other_workstation.h"

#include "platform/running_programs.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavro::test {

namespace {

constexpr int wait_ms = 30000;

} // namespace

other_workstation::other_workstation(const QByteArray& user, const QString& runtime_folder,
                                     const std::function<void(other_workstation&)>& steps)
{
    // A socket, not a pipe: telling a copy that has ended raises no SIGPIPE here.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
        ADD_FAILURE() << "no line to the other workstation";
        return;
    }
    m_pid = fork_test_copy();
    if (m_pid == 0) {
        ::close(ends[0]);
        m_line = ends[1];
        qputenv("USER", user);
        set_running_programs_folder(runtime_folder);
        steps(*this);
        // _exit flushes no buffers, so the copy's output is written out first.
        std::cout.flush();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    ::close(ends[1]);
    // The parent has closed the copy's end; holding it open would keep the copy's exit from
    // showing as end of stream.
    m_line = ends[0];
    if (m_pid < 0)
        ADD_FAILURE() << "the other workstation could not be started";
}

other_workstation::~other_workstation()
{
    if (m_pid > 0)
        kill();
    if (m_line >= 0)
        ::close(m_line);
}

void other_workstation::reached()
{
    const char mark = 'r';
    if (::send(m_line, &mark, 1, MSG_NOSIGNAL) != 1)
        ::_exit(2);
    char go = 0;
    while (::read(m_line, &go, 1) < 0 && errno == EINTR) {
    }
}

bool other_workstation::await_reached()
{
    if (m_pid <= 0)
        return false;
    pollfd ready{m_line, POLLIN, 0};
    if (::poll(&ready, 1, wait_ms) <= 0) {
        ADD_FAILURE() << "the other workstation hung";
        kill();
        return false;
    }
    char mark = 0;
    // End of stream gives false: the copy ended without reaching a mark.
    return ::read(m_line, &mark, 1) == 1;
}

void other_workstation::go_on()
{
    const char go = 'g';
    if (m_pid > 0)
        ::send(m_line, &go, 1, MSG_NOSIGNAL);
}

void other_workstation::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

void other_workstation::terminate()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

bool other_workstation::finished()
{
    if (m_pid <= 0)
        return false;
    go_on();
    // The copy's end closes its end of the pipe: wait for that, bounded, letting each reached()
    // on the way go on.
    for (;;) {
        // The limit starts anew with each mark, so it bounds one wait and not the whole run.
        pollfd ended{m_line, POLLIN, 0};
        if (::poll(&ended, 1, wait_ms) <= 0) {
            ADD_FAILURE() << "the other workstation did not end";
            kill();
            return false;
        }
        char mark = 0;
        if (::read(m_line, &mark, 1) != 1)
            break;
        go_on();
    }
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    // A copy ended by a signal, or with a failed check (exit code 1), gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace tavro::test
