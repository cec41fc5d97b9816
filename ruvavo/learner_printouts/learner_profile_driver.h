#pragma once

class QString;

namespace tavro {

class sk125_d1_prg;

// The document driver of report kind 2: the profile of each ticked learner of the class line,
// in the learner's language, each followed by the page footer.
void print_learner_profiles(sk125_d1_prg& form, const QString& class_line);

// Registers the driver and offers LEARNER PROFILE in the report chooser.
void install_learner_profiles();

} // namespace tavro
