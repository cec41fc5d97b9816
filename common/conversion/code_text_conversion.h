#pragma once

#include <QString>

namespace tavro {

// Builds "hw_kodes_random.txt" of a general year folder from the behaviour code text files
// "hwi_kde1.txt" (reasons), "hwi_kde2.txt" (results), "hwi_kde3.txt" (remarks) and
// "hwi_drk1.txt" (flags), each when present: record n holds code n of each list. With none of
// them present the file is left as it is. The text files stay, with copies in the save folder.
void convert_hw_code_texts(const QString& folder);

} // namespace tavro
