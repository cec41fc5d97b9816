#pragma once

namespace tavro {

struct leaver_learner;
class sk125_d1_opsie7;

// The release form of one learner on a letter page of its own, in the document's language:
// the learner's details in a double frame, then in a single frame the statement of property
// returned with a signing line for each subject and each ticked release criterion (those in
// the interface's language), the release statement, the note and the principal's signing
// lines. A form that runs past the page's footer line goes on over the next page, its open
// frame closed at the foot and opened again there.
void print_release_form(leaver_learner& learner, const sk125_d1_opsie7& options);

// The release form's options dialog, loaded at its first use.
sk125_d1_opsie7& release_form_options();

} // namespace tavro
