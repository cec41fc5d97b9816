#pragma once

#include <QString>

#include <functional>

namespace tavro {

// The length of the longest start of `text` that `fits` and ends where a line may break: at a
// blank; in a word wider than the room (an e-mail address, a web or file address, a long
// name), after "@", "/", "-", "_", "," or "&", or before "."; only a word without such a place
// breaks anywhere. At least one character; the whole text when it fits.
qsizetype line_break_length(const QString& text, const std::function<bool(const QString&)>& fits);

} // namespace tavro
