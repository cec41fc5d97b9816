// make-templates <folder>: writes the empty table templates (<table>.org and <table>.ort) and the
// promotion messages template that the program folder must hold into <folder>, a host folder.
#include "common/datafiles/table_templates.h"
#include "common/marks/promotion_messages.h"
#include "platform/suite_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make-templates <folder>\n");
        return 2;
    }
    const QString folder = QDir(args[1]).absolutePath();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        return 1;
    }
    // The folder becomes drive C: for the moment, so the templates are written on suite paths.
    tavro::set_drive_c(folder);
    if (!tavro::write_table_templates(QStringLiteral("C:\\")) ||
        !tavro::write_promotion_messages_template(QStringLiteral("C:\\"))) {
        std::fprintf(stderr, "could not write the templates into %s\n", qPrintable(folder));
        return 1;
    }
    return 0;
}
