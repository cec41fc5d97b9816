/*
 * Arranges the working grade's record files on disk: the helpers that change a record read the
 * whole file, alter the bytes of one fixed-length record and write the whole file back, while
 * add_subject only appends. Paths come from grade_year_path at the moment of the call, so a grade
 * must have been chosen first. Nothing is shared between calls but the files, so a later call sees
 * what an earlier one stored. A failed write is reported by ASSERT_TRUE, which leaves the helper
 * but not the calling test.
 */
#pragma once

#include "common/marks/grade_position_record.h"
#include "common/marks/marks_record.h"
#include "common/marks/subject_allocation_record.h"
#include "common/marks/subject_record.h"
#include "common/services/globals.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "tests/support/test_support.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

namespace tavro::test {

// Records of the working grade's files as a test arranges them before the sheet opens.
struct sheet_data {
    static QString grade_file(const char* name) { return grade_year_path + u'\\' + QLatin1String(name); }

    template <typename Record>
    static void change_record(const char* file_name, int n, const std::function<void(Record&)>& change)
    {
        QByteArray file = file_bytes(grade_file(file_name));
        // Positions count from 1, so n = 3 starts at 2 * sizeof(Record); an n of 0 would give a
        // negative offset.
        const qsizetype at = (n - 1) * qsizetype(sizeof(Record));
        // A file too short for the position grows with spaces, so the added records read as blank
        // text, not as zero numbers.
        if (file.size() < at + qsizetype(sizeof(Record)))
            file.resize(at + qsizetype(sizeof(Record)), ' ');
        auto r = record_from_bytes<Record>(file.mid(at, sizeof(Record)));
        change(r);
        file.replace(at, sizeof r, record_bytes(r));
        ASSERT_TRUE(write_file(grade_file(file_name), file));
    }

    // The subject allocation of the learner at a position (from 1) of the grade.
    static void change_allocation(int position, const std::function<void(subject_allocation_record&)>& change)
    {
        change_record<subject_allocation_record>("vak_dta_random.txt", position, change);
    }

    static void set_codes(std::array<fixed_text<5>, 21>& codes, std::initializer_list<const char*> list)
    {
        for (auto& code : codes)
            code.fill(' ');
        // Slot 0 stays blank and the codes go in from index 1, which leaves room for 20 of them; a
        // longer list would run past the array.
        std::size_t slot = 1;
        for (const char* code : list)
            codes[slot++].set(QString::fromLatin1(code));
    }

    // A subject appended to the subject list.
    static void add_subject(const char* code, const char* name, int total, const char* result = "",
                            const char* group = "1")
    {
        auto r = zeroed_record<subject_record>();
        // The text members are blanked one by one, since filling the whole record with spaces
        // would also overwrite the zeroes of its number members.
        blank_members(r, &subject_record::pi3_v_ref, &subject_record::pi3_v_naam, &subject_record::pi3_s_name,
                      &subject_record::pi3_v_vlak, &subject_record::PI3_V_GRP, &subject_record::PI3_V_OPS,
                      &subject_record::PI3_V_SSIN, &subject_record::PI3_V_RES);
        r.pi3_v_ref.set(QString::fromLatin1(code));
        r.pi3_v_naam.set(QString::fromLatin1(name));
        r.pi3_s_name.set(QString::fromLatin1(name) + QStringLiteral(" E"));
        r.PI3_V_TOT = static_cast<std::int16_t>(total);
        r.PI3_V_OD = static_cast<float>(total);
        r.PI3_V_GRP.set(QString::fromLatin1(group));
        r.PI3_V_RES.set(QString::fromLatin1(result));
        ASSERT_TRUE(append_file(grade_file("pi3_random.txt"), record_bytes(r)));
    }

    // Slot marks of a learner's subject: the learner's record when there is one, else a new
    // record at the end; other slots blank in a new record.
    static void set_marks(float learner, const char* code,
                          std::initializer_list<std::pair<int, const char*>> marks)
    {
        QByteArray file = file_bytes(grade_file("pnt_dta_random.txt"));
        const qsizetype size = sizeof(marks_record);
        // The end of the file doubles as the mark for "not found". The loop has no break, so the
        // last of several matching records wins.
        qsizetype at = file.size();
        for (qsizetype n = 0; n + size <= file.size(); n += size) {
            const auto r = record_from_bytes<marks_record>(file.mid(n, size));
            if (r.PD_T_NR == learner && r.PD_VAK_NR.get().trimmed() == QLatin1String(code))
                at = n;
        }
        marks_record r;
        if (at < file.size()) {
            r = record_from_bytes<marks_record>(file.mid(at, size));
        } else {
            // Numbers are filled with spaces too, so the learner number has to be set after this.
            std::memset(static_cast<void*>(&r), ' ', sizeof r);
            r.PD_T_NR = learner;
            r.PD_VAK_NR.set(QString::fromLatin1(code));
            file.resize(at + size);
        }
        for (const auto& [slot, mark] : marks)
            r.PD_PNT[static_cast<std::size_t>(slot)].set(QString::fromLatin1(mark));
        file.replace(at, size, record_bytes(r));
        ASSERT_TRUE(write_file(grade_file("pnt_dta_random.txt"), file));
    }
};

} // namespace tavro::test
