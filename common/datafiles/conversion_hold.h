#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace tavro {

class held_whole_file;
class held_lock_file;

// How long a conversion waits for another workstation's conversion of the same file.
inline int conversion_wait_ms = 60000;

// Holds a data file's conversion from the read it decides on (the file's length and records, the
// folder's markers and kept copies) to the last rename that puts its files in place, through the
// lock file "<file>.lock" beside it: another workstation's conversion waits for it, and then finds
// the work done when it reads again. When another workstation converts past the wait, the user is
// told plainly that nothing was changed (in a change under way, as the change's reason).
//
// A repair on reading takes the same hold (a repair and a conversion of one file exclude each
// other): two workstations starting over one damaged file then repair it once, the second
// reading it again under the hold and finding it repaired.
enum class hold_for { conversion, repair };

class conversion_hold {
public:
    explicit conversion_hold(const QString& path, hold_for what = hold_for::conversion);
    ~conversion_hold();
    conversion_hold(const conversion_hold&) = delete;
    conversion_hold& operator=(const conversion_hold&) = delete;

    bool busy() const;
    // A conversion or repair that replaces the whole file by a rename holds the file itself too
    // (held_whole_file), from the read it decides on (called before that read) to the rename: the
    // name's lock keeps out other conversions and saves, not another workstation's append or
    // store, which would go with the old file. False, the user told as for busy(), when another's
    // write held the file past the wait. A conversion that renames in steps calls it again before
    // each step's read: the file the name names after a rename is held anew.
    bool hold_file();

private:
    QString m_path;
    QString m_host;
    hold_for m_what;
    std::unique_ptr<held_lock_file> m_hold;
    std::unique_ptr<held_whole_file> m_file;
};

// Puts a whole file in the place of an empty one (last year's copied in), under the file's hold:
// judged empty again under it, so a record another workstation added meanwhile is not copied
// over, and another's append during the copy waits and goes into the copied file. fill writes
// the file (by a rename); true when it ran and said so. A missing file is filled as an empty one:
// every program that makes it comes through the same hold.
bool fill_empty_file(const QString& path, const std::function<bool()>& fill);

} // namespace tavro
