#include "common/services/public_arrays.h"

#include "common/services/program_values.h"

namespace tavro {

public_arrays_lists public_arrays;
// Each list on its own, so that a change names the list.
TAVRO_PROGRAM_VALUES(public_arrays.valid_grades, public_arrays.print_grades, public_arrays.provinsie_lys,
                     public_arrays.briefhoof_lys, public_arrays.ppl_tnr_lys, public_arrays.ppl_tnr_data);

} // namespace tavro
