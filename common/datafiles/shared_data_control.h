#pragma once

namespace tavro {

class data_control;

// The hidden data control "data1" that the key openers load an older table on before they
// hand it to the table's converter, and on which the learner table build reads the older
// learner tables. One object for the whole run.
data_control& data1();

} // namespace tavro
