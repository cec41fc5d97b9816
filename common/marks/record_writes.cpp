#include "common/marks/record_writes.h"

#include "common/datafiles/random_file.h"

namespace tavro {

// The key's own append reports a failure, naming the file and the reason, once until a write
// to the file succeeds.

int append_or_report(random_file& file)
{
    return file.append();
}

} // namespace tavro
