// make-sample-school <folder> [year]: builds a small suite root in <folder>.
#include "platform/clock.h"
#include "tools/sample_school/sample_school.h"

#include <QDate>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    // Settling the marks sheets lays out their grids, which measures text: a screen is not
    // needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: make-sample-school <folder> [year]\n");
        return 2;
    }
    const tavro::sample_school_options options = tavro::demo_school_options(
        args[1], args.size() > 2 ? args[2].toInt() : tavro::sample_school_options{}.year);
    // The tables carry the day they were last written: the school's first day of the year, so
    // the same year gives the same files on any day.
    tavro::set_fixed_today(QDate(options.year, 1, 10));
    if (!tavro::make_sample_school(options)) {
        std::fprintf(stderr, "could not build the sample school in %s\n", qPrintable(options.root));
        return 1;
    }
    return 0;
}
