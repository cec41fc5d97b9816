#include "common/datafiles/random_file.h"
#include "common/datafiles/random_file_hosts.h"

#include "common/datafiles/write_failures.h"

namespace tavro {

using namespace random_files;

int append_record(int number, std::span<const char> buffer)
{
    const host_file* f = open_host_file(number);
    if (!f)
        return 0;
    const qint64 length = open_file_length(number);
    if (length < 0)
        return 0;
    // Whole records: a part record at the end is written over, once the file is kept aside.
    const qint64 count = length / f->record_length;
    if (count >= max_record_count) {
        report_too_many_records(f->path);
        return 0;
    }
    const int n = static_cast<int>(count) + 1;
    if (write_record(number, n, buffer))
        return n;
    report_write_failure(f->path);
    return 0;
}

} // namespace tavro
