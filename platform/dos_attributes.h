#pragma once

#include <QString>

namespace tavro {

// Marks a file of a suite path hidden where its file system keeps DOS attributes: a share
// mounted from a Windows or Samba server (its "user.cifs.dosattrib"), or a folder that Samba
// serves and keeps DOS attributes of (its "user.DOSATTRIB"). Elsewhere the file stays a plain
// file. Permissions are not touched. True when the attribute was set.
bool set_dos_hidden(const QString& path);

} // namespace tavro
