// dbase_open_probe <drive C: host folder> <table suite path> shared|exclusive [hold]
// Prints 0 when the table opened, else the error number. With "hold" it keeps the table
// open until its standard input ends.
#include "platform/dbase/dbase_table.h"
#include "platform/suite_path.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    using namespace tavro;
    if (argc < 4)
        return 2;
    set_drive_c(QString::fromLocal8Bit(argv[1]));
    const auto mode =
        QByteArray(argv[3]) == "exclusive" ? dbase_open_mode::exclusive : dbase_open_mode::shared;
    const bool hold = argc > 4 && QByteArray(argv[4]) == "hold";
    std::unique_ptr<dbase_table> table;
    int number = 0;
    try {
        table = dbase_table::open(QString::fromLocal8Bit(argv[2]), mode);
    } catch (const dbase_error& e) {
        number = e.number();
    }
    std::printf("%d\n", number);
    std::fflush(stdout);
    if (hold) {
        while (std::getchar() != EOF) {
        }
    }
    return 0;
}
