#pragma once

class QStyle;

namespace tavro {

// The style under the program's own: every caption, list item, heading and title that it draws
// shows its words in capitals whole (whole_capitals), whatever the text it was given. Boxes
// that are typed in draw their text themselves and keep it as it is. A disabled button's picture
// shows faded, whatever its colours.
QStyle* make_whole_capitals_style();

} // namespace tavro
