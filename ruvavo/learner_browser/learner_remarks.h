#pragma once

#include <QString>

#include <optional>

namespace tavro {

class data_control;

// The five remarks of the remarks page: options 1 to 4 are memo fields of the learner's row of
// the learner table, option 5 the general remark of the learner's family.
constexpr int family_remark_option = 5;

// PD_MEMO, PX_MMO_O_B, PX_MMO_OND or PX_MMO_MDS for options 1 to 4.
QString remark_field(int option);

// The remark of the current row as the table holds it now, also when another workstation
// stored it after the row was read; nothing for a Null memo or a table without a current row.
std::optional<QString> read_learner_remark(data_control& ppl_dta, int option);
// Stores the remark in the current row over `opened`, the remark as the page read it; one that
// another workstation stored since is replaced only when the user agrees. False when the user
// does not, or, after a message naming the table, when the row cannot be written.
bool write_learner_remark(data_control& ppl_dta, int option, const QString& remark, const QString& opened);

// The family remark a page opened: the family's record and key, and the remarks file the page
// read (empty path: none).
struct family_remark_file {
    QString path;
    int family_record = 0;
    QString family_key;
};

// The remarks file of the family of the learner on the current row, found by the learner's
// family key (never the family shown last): family_data_path\opmerkings\<notes name>.txt, the
// folder made when missing and a free notes name chosen when the family has no usable one (the
// family's record takes it with the first remark saved). An empty path, after a message, when
// the learner has no family or no name is free.
family_remark_file learner_family_remarks_file(const data_control& ppl_dta);

// The quoted value of a remarks file: the text after the first double quote up to the next;
// empty text for a missing, empty or unreadable file.
QString read_family_remark(const QString& path);
// Writes the family's remarks file whole as one quoted value and CR LF over `opened`, as
// write_learner_remark does. The family's record is read again first: a file it names now
// (another workstation saved the family's first remark since the page opened) is the remark
// stored elsewhere, and `file` follows it. The file's name goes into the record when it names
// none yet, in the same change. The remark must hold no double quote (rich text keeps it as an
// escape). False when the user keeps another workstation's remark, or, after a message naming
// the file or the family, on failure.
bool write_family_remark(family_remark_file& file, const QString& remark, const QString& opened);

} // namespace tavro
