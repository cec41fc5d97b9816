#include "platform/dos_attributes.h"

#include "platform/suite_path.h"

#include <QFileInfo>

#include <sys/xattr.h>

#include <cstdint>
#include <cstring>

namespace tavro {

namespace {

constexpr std::uint32_t hidden_attribute = 0x2;

// A file on a share mounted through the kernel's client: the attributes as 4 bytes.
bool set_on_mounted_share(const QByteArray& file)
{
    std::uint32_t attributes = 0;
    const ssize_t got = getxattr(file.constData(), "user.cifs.dosattrib", &attributes, sizeof attributes);
    if (got != static_cast<ssize_t>(sizeof attributes))
        return false;
    attributes |= hidden_attribute;
    return setxattr(file.constData(), "user.cifs.dosattrib", &attributes, sizeof attributes, 0) == 0;
}

// A file in a folder that Samba serves: Samba reads the older text form "0x<hex>" of its
// attribute. Only where the folder already carries one, so no other file system is touched.
bool set_on_samba_folder(const QByteArray& file, const QByteArray& folder)
{
    char probe[256];
    if (getxattr(folder.constData(), "user.DOSATTRIB", probe, sizeof probe) < 0)
        return false;
    const char text[] = "0x2";
    return setxattr(file.constData(), "user.DOSATTRIB", text, sizeof text, 0) == 0;
}

} // namespace

bool set_dos_hidden(const QString& path)
{
    const auto host = host_path(path);
    if (!host)
        return false;
    const QByteArray file = QFile::encodeName(*host);
    const QByteArray folder = QFile::encodeName(QFileInfo(*host).absolutePath());
    return set_on_mounted_share(file) || set_on_samba_folder(file, folder);
}

} // namespace tavro
