#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace tavro {

// One code of "bmi_kde.txt" in the general data folder: its name in both languages and its points.
struct extramural_code {
    QString afrikaans;
    QString english;
    int points = 0;
};

// The file's entries come in pairs: an activity, then its level or team.
struct extramural_code_pair {
    extramural_code activity;
    extramural_code level;
};

std::vector<extramural_code_pair> read_extramural_codes(const QByteArray& bytes);

} // namespace tavro
