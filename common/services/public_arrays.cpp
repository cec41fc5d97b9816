#include "common/services/public_arrays.h"

#include "common/services/program_values.h"

namespace tavro {

public_arrays_lists public_arrays;
TAVRO_PROGRAM_VALUES(public_arrays);

} // namespace tavro
