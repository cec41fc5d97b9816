#pragma once

namespace tavro {

// Whether a mail client can take a message: on this platform the desktop's xdg-email.
bool outlook_available();

} // namespace tavro
