/*
 * Keeps workstations from converting or repairing one data file at the same time, by two holds
 * taken in order: the lock on its name in the constructor, then the file itself in hold_file(). A
 * caller makes the hold, calls hold_file() before the read it decides on, and goes on only when
 * that returns true. A wait that runs out is told to the user here, so the caller has only to
 * stop.
 */
#include "common/datafiles/conversion_hold.h"

#include "common/datafiles/stored_change.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/file_holds.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"


namespace tavro {

namespace {

void tell_busy(const QString& path, hold_for what)
{
    const QString text =
        what == hold_for::repair
            ? in_language(QStringLiteral("'N ANDER WERKSTASIE HERSTEL DIE LÊER ") + path +
                              QStringLiteral(" NOU. HIER IS NIKS VERANDER NIE."),
                          QStringLiteral("ANOTHER WORKSTATION IS REPAIRING THE FILE ") + path +
                              QStringLiteral(" NOW. NOTHING WAS CHANGED HERE."))
            : in_language(QStringLiteral("'N ANDER WERKSTASIE SKAKEL DIE LÊER ") + path +
                              QStringLiteral(" NOU NA SY NUWE UITLEG OM. HIER IS NIKS VERANDER NIE."),
                          QStringLiteral("ANOTHER WORKSTATION IS CONVERTING THE FILE ") + path +
                              QStringLiteral(" TO ITS NEW LAYOUT NOW. NOTHING WAS CHANGED HERE."));
    if (!gathered_by_change(path, text))
        message_box(text, dialog_buttons::ok, dialog_icon::exclamation);
}

} // namespace

conversion_hold::conversion_hold(const QString& path, hold_for what) : m_path(path), m_what(what)
{
    const auto host = host_path(path);
    // A path without a host path leaves m_host empty and takes no lock: busy() is then false and
    // hold_file() returns true.
    if (!host)
        return;
    m_host = *host;
    // The name's own lock: a save of the file on another workstation waits for the conversion.
    m_hold = std::make_unique<held_lock_file>(name_lock_of(*host), conversion_wait_ms);
    if (m_hold->busy())
        tell_busy(path, what);
}

// The file is let go before its name (members in reverse): the name is always taken first.
conversion_hold::~conversion_hold() = default;

bool conversion_hold::busy() const
{
    return m_hold && m_hold->busy();
}

bool conversion_hold::hold_file()
{
    // The constructor has told the user of this one already.
    if (busy())
        return false;
    if (m_host.isEmpty() || (m_file && m_file->names_held_file()))
        return true;
    auto file = std::make_unique<held_whole_file>(m_host, conversion_wait_ms);
    if (file->busy()) {
        tell_busy(m_path, m_what);
        return false;
    }
    // The former hold is let go only here, once the new one is had.
    m_file = std::move(file);
    return true;
}

bool fill_empty_file(const QString& path, const std::function<bool()>& fill)
{
    conversion_hold hold(path);
    if (!hold.hold_file() || file_length(path) > 0)
        return false;
    // False thus stands for a busy hold, a file that has bytes, or a failed fill.
    return fill();
}

} // namespace tavro
