#pragma once

// What the parts of the random-file layer share: the host file behind each number, the
// file-number variables and key objects, and the damage reports. Only the layer's own files
// include it.

#include "common/datafiles/random_file.h"
#include "common/datafiles/repair_on_reading.h"
#include "platform/file_holds.h"
#include "platform/file_io.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace tavro::random_files {

struct host_file {
    int fd = -1;
    int record_length = 0;
    QString path;
    QString host;           // the host file the path named at the open
    int refused_error = 0;  // why the file was opened for reading only
    std::shared_ptr<file_change> batch; // the record_batch under way
    int batch_error = 0;                // why a write of the batch failed
    // The records the batch wrote, held until it ends: its put-back of them must never meet
    // another workstation's write of the same bytes.
    std::vector<std::unique_ptr<held_record_lock>> batch_holds;
};

std::array<open_file_entry, last_file_number + 1>& registry();
std::array<host_file, last_file_number + 1>& host_files();
// Every file-number variable, in the order the variables came into being.
std::vector<std::int16_t*>& number_variables();
std::vector<random_file*>& key_objects();
void forget_variable(std::int16_t* variable);
bool valid_number(int number);
void close_host_file(int number);
const host_file* open_host_file(int number);
void report_too_many_records(const QString& path);
QSet<QString>& reported_once();
void report_too_many_records_once(const QString& path);
void report_trailing_fragment_once(const QString& path, qint64 bytes);
bool path_names_open_file(const host_file& f);
// The name names a file put in its place by a rename since the number's open (another
// workstation's whole-file repair or upgrade): the number's handle moves to it, as the
// program's own renames move its handles. False when the name names no file.
bool follow_renamed_file(int number);
// A record a store leaves as it read it stands where a write of the same bytes would: not in a
// batch (whose failure fails its every write) nor in a file left as it is. True when it stands,
// and the file's earlier failed writes are then forgotten, as after a write.
bool record_stands(int number);
// The name was found naming a new file (followed, or the number opened again on it).
void note_rename_found(const QString& host);
off_t record_offset(int n, int record_length);

// The part record a write went over, kept aside: the user is told once the write is done (and,
// for an append, once the file's lock is let go: no workstation waits on a message).
struct part_record_repair {
    std::optional<repair_on_reading> repair;
    qint64 bytes = 0;
    void finish();
};
// write_record, telling of a part record it wrote over only at fragment.finish().
bool write_record_telling_later(int number, int n, std::span<const char> buffer, part_record_repair& fragment);

} // namespace tavro::random_files
