#pragma once

class QWidget;

namespace tavro {

class window_grade;

// Makes the window's grade the program's whenever the user presses a key or a mouse button in
// the window, before any of its handlers runs: another window (a second learner browser, the
// staff browser) may have made its own grade the program's since. Kept until the window is
// gone; a later call for the window replaces its grade.
void keep_window_grade(QWidget& window, const window_grade& grade);

// The grade kept for the window, or none (tests).
const window_grade* kept_window_grade(const QWidget& window);

} // namespace tavro
