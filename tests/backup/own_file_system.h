#pragma once

#include <QString>

#include <sys/mount.h>

#include <filesystem>
#include <string>

namespace tavro::test {

// A file system of its own mounted on a host folder, as a grade folder mounted below the data
// root on a school server; unmounted when it goes. mounted() is false where no mount can be made.
class own_file_system {
public:
    own_file_system(const QString& host_folder, const char* size) : m_path(host_folder.toStdString())
    {
        std::filesystem::create_directories(m_path);
        m_mounted = mount("tmpfs", m_path.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    }
    ~own_file_system()
    {
        if (m_mounted)
            umount2(m_path.c_str(), MNT_DETACH);
    }
    own_file_system(const own_file_system&) = delete;
    own_file_system& operator=(const own_file_system&) = delete;
    bool mounted() const { return m_mounted; }

    // Nothing can be written on it any more; folders mounted below it stay writable.
    bool make_read_only()
    {
        return m_mounted && mount(nullptr, m_path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string m_path;
    bool m_mounted = false;
};

} // namespace tavro::test
