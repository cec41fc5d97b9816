#pragma once

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/school_record.h"
#include "common/services/globals.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/services/start_up_test.h"

#include <QImage>

#include <functional>

namespace tavro::test {

// The sample school of 2026 with the program's folders set as find_program_folders leaves
// them, every data file closed and the school record buffer cleared.
class school_data_test : public start_up_test {
protected:
    void SetUp() override
    {
        start_up_test::SetUp();
        make_school();
        program_folder = QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO");
        install_root = QStringLiteral("C:\\Program Files (x86)");
        program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
        working_year = QStringLiteral("2026");
    }

    static QString general() { return QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2026"); }

    // Writes record 1 of the school file in a folder (created), after `change` has filled it.
    static void write_school(const QString& folder, const std::function<void(school_record&)>& change)
    {
        ASSERT_TRUE(create_folder_path(folder));
        auto record = zeroed_record<school_record>();
        change(record);
        ASSERT_TRUE(
            write_file(join_suite_path(folder, QStringLiteral("skl_dta_random.txt")), record_bytes(record)));
    }

    static QByteArray school_file_bytes(const QString& folder)
    {
        return read_file(join_suite_path(folder, QStringLiteral("skl_dta_random.txt")))
            .value_or(QByteArray());
    }

    // A small picture file of the colour at a suite path; the format follows the extension.
    void write_picture(const QString& suite_path, QRgb colour)
    {
        ASSERT_TRUE(create_folder_path(parent_suite_folder(suite_path)));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        const auto host_file = host_path(suite_path);
        ASSERT_TRUE(host_file);
        ASSERT_TRUE(image.save(*host_file));
    }
};

} // namespace tavro::test
