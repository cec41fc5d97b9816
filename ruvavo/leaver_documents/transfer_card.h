#pragma once

namespace tavro {

struct leaver_learner;
class sk125_d1_opsie5;

// The transfer card of one learner, in the document's language, on a letter page of its own:
// title, identity with photo, schooling, subjects (with the cycle marks when asked), family
// details when asked, the reason for leaving, outstanding items and fees message, the
// principal's signature and the notice on compulsory schooling. Blocks that reach the foot of
// the page go on at the top of the next one. Reads its choices from the options dialog.
void print_transfer_card(leaver_learner& learner, const sk125_d1_opsie5& options);

// The options dialog of the transfer cards, loaded at its first use; kept hidden with its
// values until the run after the printer choice ends.
sk125_d1_opsie5& transfer_card_options();

} // namespace tavro
