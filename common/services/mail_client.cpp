/*
 * Finding xdg-email on the executable path is the whole test; no mail program is started.
 */
#include "common/services/mail_client.h"

#include <QStandardPaths>
#include <QString>

namespace tavro {

bool outlook_available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).trimmed().isEmpty();
}

} // namespace tavro
