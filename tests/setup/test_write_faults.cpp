#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "setup/network_file.h"
#include "tests/setup/setup_test.h"
#include "tests/support/write_faults.h"

#include <QPushButton>
#include <QTest>

using namespace tavro;
using namespace tavro::setup;

namespace {

// QUORIN-LINK's own settings: the network file with the alternative it is kept as, one path of
// it, the school's path list and the data-path lock.
class SetupWriteFaults : public test::setup_test {
protected:
    void SetUp() override
    {
        setup_test::SetUp();
        // The alternatives hold the paths as they stand; the rows change them.
        write_host(settings("network.ntw"), read_host(settings("network.dta")));
        write_host(settings("briskel.dta"), "\"an earlier value\"\r\n");
        write_host(settings("networklock.txt"), " 0 \r\n");
    }

    // The paths as the data-path window holds them after the user changed them.
    static void paths_changed()
    {
        program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
        install_root = QStringLiteral("C:\\Program Files (x86)");
        const auto paths = network_data_paths();
        for (std::size_t i = 0; i < paths.size(); ++i)
            *paths[i] = QStringLiteral("F:\\KORVANDIS\\PATH%1").arg(i + 1);
    }
};

TEST_F(SetupWriteFaults, ItsOwnSettingsAreWrittenWholeOrNotAtAll)
{
    const test::write_path paths[] = {
        {"quorin_network_file",
         [](test::write_try& t) {
             paths_changed();
             t.write([] { store_network_file(QStringLiteral("N")); });
         }},
        {"quorin_network_path",
         [](test::write_try& t) {
             paths_changed();
             t.write([] { set_network_path(2, QStringLiteral("F:\\KORVANDIS\\FUNDS\\2026")); });
         }},
        {"quorin_path_list",
         [](test::write_try& t) {
             paths_changed();
             t.write([] { write_briskel_file(); });
         }},
        {"quorin_path_lock",
         [this](test::write_try& t) {
             netwerk_data_gidse* w = open_window();
             ASSERT_NE(w, nullptr);
             test::dialogs().answer_text(QStringLiteral("$lanket$ow"));
             t.write([&] { QTest::mouseClick(w->lock_unlock, Qt::LeftButton); });
         }},
    };
    for (const test::write_path& path : paths) {
        SCOPED_TRACE(path.name);
        test::run_write_faults(path, root());
    }
}

} // namespace
