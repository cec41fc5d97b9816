#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <type_traits>

namespace tavro {

// A random-access file of fixed-length records, opened for one operation and closed again
// (also by the destructor). Record n starts at byte (n - 1) x length.
class record_file {
public:
    explicit record_file(std::size_t record_length) : m_length(record_length) {}
    ~record_file();
    record_file(const record_file&) = delete;
    record_file& operator=(const record_file&) = delete;

    // Opens the file at a suite path, creating it empty when missing. With exclusive, waits
    // for an advisory lock of the whole file, which other processes honour until close().
    bool open(const QString& suite_path, bool exclusive);
    void close();
    bool is_open() const { return m_fd >= 0; }

    // Whole records in the file, -1 when it is not open: a partial record at the end is not
    // counted, so the next append overwrites it.
    qint64 count() const;
    bool read(qint64 number, void* bytes) const;
    bool write(qint64 number, const void* bytes);

    template <typename T> std::optional<T> read_record(qint64 number) const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T record;
        if (sizeof(T) != m_length || !read(number, &record))
            return std::nullopt;
        return record;
    }
    template <typename T> bool write_record(qint64 number, const T& record)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return sizeof(T) == m_length && write(number, &record);
    }

private:
    std::size_t m_length;
    int m_fd = -1;
};

} // namespace tavro
