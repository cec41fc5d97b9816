#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tavro {

// Facts about the workstation for the system-information dialog, read from Linux: the
// user, /proc/meminfo, the mounts of /proc/mounts, /proc/cpuinfo and /etc/os-release.

struct mount_entry {
    QString device;
    QString mount_point;
    QString type;
};

// The lines of /proc/mounts, with "\040" and the other octal escapes decoded.
std::vector<mount_entry> parse_mounts(const QByteArray& text);
bool is_network_file_system(const QString& type);
// The mount that holds the host path: the one with the longest mount point containing it.
std::optional<mount_entry> mount_holding(const std::vector<mount_entry>& mounts, const QString& host_path);

struct drive_lists {
    QString local;
    QString network;
};
// Each disk device and each network share once, by its mount point, leaving out the one on
// current_device; entries apart by three blanks, with one blank at the end.
drive_lists list_drives(const std::vector<mount_entry>& mounts, const QString& current_device);

// A field of /proc/meminfo in bytes ("MemTotal", "MemAvailable").
std::optional<std::uint64_t> meminfo_bytes(const QByteArray& meminfo, const QString& field);

// A whole number with at least min_digits digits, grouped in threes by ",".
QString grouped_number(std::uint64_t value, int min_digits);
QString total_memory_text(std::uint64_t bytes);
QString available_memory_text(std::uint64_t bytes);
QString disk_total_text(std::uint64_t kilobytes);
QString disk_free_text(std::uint64_t kilobytes);
QString screen_resolution_text(int width, int height);
// 2 to the power of the bits a pixel.
QString colour_count_text(int depth);

struct disk_space {
    std::uint64_t total_bytes = 0;
    std::uint64_t free_bytes = 0;
};
// Asks the file system of a host folder for its size and free space.
using disk_space_query = std::function<std::optional<disk_space>(const QByteArray& host_folder)>;
std::optional<disk_space> query_statvfs(const QByteArray& host_folder);
// The size and free space of the file system holding the folder. A file system that does
// not answer within the limit (a dead network mount) gives nothing, as does a failure.
std::optional<disk_space> disk_space_of(const QString& host_folder, std::chrono::milliseconds limit,
                                        disk_space_query query = query_statvfs);

// The processor's model name from /proc/cpuinfo; empty text when it names none.
QString processor_name(const QByteArray& cpuinfo);
// "6.1" of a kernel release "6.1.0-18-amd64".
QString kernel_version(const QString& release);

struct system_information {
    QString user_name;
    QString total_memory;
    QString available_memory;
    QString total_disk_space;
    QString free_disk_space;
    QString current_drive;
    QString local_drives;
    QString network_drives;
    QString operating_system;
    QString version;
    QString build_number;
    QString service_pack;
    QString processor;
};

// Everything but the screen, read afresh; the disk is the one holding the program's folder.
system_information read_system_information(const QString& program_host_folder);

} // namespace tavro
