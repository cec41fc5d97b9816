#include "common/services/public_arrays.h"

namespace tavro {

public_arrays_lists public_arrays;

} // namespace tavro
