#pragma once

namespace tavro {

struct leaver_learner;
class sk125_d1_opsie6;

// The request for one learner's outstanding items, one letter ended by its footer and a new
// page: the addressee, the request sentence with this school's name, the learner's framed
// particulars, the standard items with the requested ones marked ">>" (when ea_data(1) is not
// blank), the other items, thanks and the principal's signing lines. Fixed texts follow the
// document's language; the heading and the items the learner's match with the interface.
void print_items_request(leaver_learner& learner, const sk125_d1_opsie6& options);

// The request's options dialog, loaded at its first use.
sk125_d1_opsie6& items_request_options();

} // namespace tavro
