#pragma once

#include <QString>

namespace tavro {

// A folder made whole or not at all: what it must hold is put together in a work folder beside
// it ("<folder>.new"), which becomes the folder by one rename once every step succeeded. A reader
// never finds the folder half made; a work folder an earlier try left (a full disk, a crash) is
// taken up and completed by the next. Failures give the write layer's last_write_error.
class folder_in_making {
public:
    explicit folder_in_making(const QString& folder);
    // Not made: a work folder this try created goes again, with what was put into it.
    ~folder_in_making();
    folder_in_making(const folder_in_making&) = delete;
    folder_in_making& operator=(const folder_in_making&) = delete;

    // The work folder, created or taken up.
    bool begin();
    const QString& work_folder() const { return m_work; }
    // The work folder renamed into place. A folder another workstation made meanwhile is taken
    // as made, and this try's work folder goes.
    bool make();

private:
    QString m_folder;
    QString m_work;
    bool m_created = false;
    bool m_made = false;
};

} // namespace tavro
