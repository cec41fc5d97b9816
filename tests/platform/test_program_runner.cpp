/*
 * Checks how a Windows program path is matched with an executable in the test's host tree, and how
 * a test sees programs being started and ended.
 */
#include "platform/program_runner.h"
#include "platform/suite_path.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QFileInfo>

using namespace tavro;

class ProgramRunner : public tavro::test::suite_test {};

TEST_F(ProgramRunner, ExeNameFindsTheExecutableWithoutExtension)
{
    install_program("Program Files (x86)/TAVRO-SETUP/QUORIN-LINK");

    // The host file has no extension, so .EXE must be dropped in the search. The second program
    // was never installed and gives an empty path.
    EXPECT_EQ(program_host_executable(QStringLiteral("C:\\Program Files (x86)\\TAVRO-SETUP\\QUORIN-LINK.EXE")),
              QFileInfo(host("Program Files (x86)/TAVRO-SETUP/QUORIN-LINK")).absoluteFilePath());
    EXPECT_EQ(program_host_executable(QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP\\TAVRO-BACKUP.EXE")),
              QString());
}

TEST_F(ProgramRunner, TestsRecordStartsAndSeeTheProgramEnd)
{
    EXPECT_TRUE(start_program(QStringLiteral("C:\\X\\Y.EXE")));
    EXPECT_EQ(tavro::test::started_programs(), QStringList{"C:\\X\\Y.EXE"});
    try {
        end_program(3);
        // Reached only if end_program returns; in a test it must throw the code instead.
        FAIL() << "end_program returned";
    } catch (const program_ended& e) {
        EXPECT_EQ(e.code, 3);
    }
}

TEST_F(ProgramRunner, ActionInACopyShowsTheEndCodeAndItsFiles)
{
    const QString marker = host("ended");
    EXPECT_EQ(tavro::test::program_end_of([&] {
                  // The unnamed QFile is closed at the end of this statement, before end_program
                  // leaves the copy.
                  QFile(marker).open(QIODevice::WriteOnly);
                  end_program(3);
              }),
              3);
    EXPECT_TRUE(QFileInfo::exists(marker)) << "the copy's files are seen here";

    EXPECT_EQ(tavro::test::program_end_of([] {}), std::nullopt) << "the program went on";
}
