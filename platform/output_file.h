#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>

namespace tavro {

// Why a file could not be written, in kinds a user can act on.
enum class write_problem {
    folder_missing,
    file_holds_folder_name, // a file stands where the path needs a folder
    no_permission,
    disk_full,
    bad_name,
    is_folder,
    other
};

struct write_failure {
    write_problem problem = write_problem::other;
    QString detail; // the system's own words, for a problem of no other kind

    bool operator==(const write_failure&) const = default;
};

// The kind of an error number that a file operation set.
write_failure write_failure_of_error(int error);

// A file the user asked for (a PDF, a workbook), written whole or not at all: the bytes go to
// a work file beside it ("<file>.part"), which takes the file's place only when every byte
// reached the disk. An earlier file of that name stays as it was until then. Files are
// opened through open_host, so tests can make a folder refuse them.
class output_file : public QIODevice {
public:
    // `host_file` is a host path.
    explicit output_file(QString host_file);
    ~output_file() override;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    const QString& file() const { return m_file; }
    // Creates the work file; False, with the reason in failure(), when the folder refuses it.
    bool begin();
    // Puts the written bytes in the file's place; False, with the reason, when they are not
    // all on the disk. The work file is gone either way.
    bool commit();
    // Drops what was written; the file keeps what it had.
    void discard();
    const std::optional<write_failure>& failure() const { return m_failure; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    void fail(int error);
    bool flush_pending();
    void close_work_file();

    QString m_file;
    QString m_work;
    int m_fd = -1;
    // A PDF comes in thousands of writes of a few bytes: they reach the file in blocks.
    QByteArray m_pending;
    std::optional<write_failure> m_failure;
};

// Writes the whole file through a work file; nothing when it was written, else the reason.
std::optional<write_failure> write_output_file(const QString& host_file, const QByteArray& bytes);

} // namespace tavro
