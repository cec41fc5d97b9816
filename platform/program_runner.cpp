/*
 * Starts and ends programs, with a replaceable function in front of each action. An installed
 * starter takes over before the path is even resolved; otherwise the suite path is turned into a
 * host executable, which is launched detached.
 */
#include "platform/program_runner.h"

#include "platform/suite_path.h"

#include <QFileInfo>
#include <QProcess>

#include <cstdlib>

namespace tavro {

namespace {

// Built on first use, so it can be set even during another file's static initialisation.
std::function<bool(const QString&)>& starter()
{
    static std::function<bool(const QString&)> s;
    return s;
}

std::function<void(int)>& end_handler()
{
    static std::function<void(int)> h;
    return h;
}

} // namespace

QString program_host_executable(const QString& suite_file)
{
    QString path = suite_file;
    if (path.endsWith(QStringLiteral(".EXE"), Qt::CaseInsensitive))
        path.chop(4);
    const auto host = host_path(path);
    if (!host)
        return QString();
    // A folder can carry the execute permission too, hence the separate check for a file.
    const QFileInfo info(*host);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

bool start_program(const QString& suite_file)
{
    if (starter())
        return starter()(suite_file);
    const QString exe = program_host_executable(suite_file);
    if (exe.isEmpty())
        return false;
    // The program's own folder becomes its working directory.
    return QProcess::startDetached(exe, {}, QFileInfo(exe).absolutePath());
}

void set_program_starter(std::function<bool(const QString&)> s)
{
    starter() = std::move(s);
}

void end_program(int code)
{
    // A handler that returns falls through to the exit, which keeps the function's promise not to
    // return.
    if (end_handler())
        end_handler()(code);
    std::exit(code);
}

void set_program_end_handler(std::function<void(int)> handler)
{
    end_handler() = std::move(handler);
}

} // namespace tavro
