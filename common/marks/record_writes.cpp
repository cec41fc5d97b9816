#include "common/marks/record_writes.h"

#include "common/datafiles/random_file.h"

namespace tavro {

// The key's own write and append report a failure, naming the file and the reason, once
// until a write to the file succeeds.

bool write_or_report(random_file& file, int n)
{
    return file.write(n);
}

int append_or_report(random_file& file)
{
    return file.append();
}

} // namespace tavro
