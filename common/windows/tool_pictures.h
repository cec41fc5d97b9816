#pragma once

class QIcon;

namespace tavro {

// Pictures of what a tool button does, drawn here: the style's own pictures show arrows and
// media-player keys where a user looks for text styles, alignments and a printer.
enum class tool_picture { bold, italic, underline, font, align_left, align_centre, align_right, bullets, date, print };

QIcon tool_icon(tool_picture picture);

} // namespace tavro
