#pragma once

#include "common/records/family_record.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavro {

// The family index "H": family key (letter case ignored) to the record number of that family
// in the file open under key "GSN", the first record of a key winning. The key opener
// refreshes it each time it opens "GSN"; it is read again only when the open file is
// another one or has changed since.
void refresh_family_index();
// Reads the whole family file again into the index.
void build_family_index();

// The record number of the family with the key in the named index ("H" is the only one), and
// with `read` the record in the family record buffer. -1 for an unknown key or a failed read;
// current_family_record_number follows the answer.
int family_record_index(const QString& index_name, const QString& key, bool read);
// family_record_index("H", key, true) as a yes or no.
bool read_family_by_key(const QString& key);

// read_family_by_key for a job that looks up a family for every learner: the family file is
// read once, in blocks, when first asked; a family appended since is read singly.
class family_block_reader {
public:
    bool read_by_key(const QString& key);

private:
    std::optional<std::vector<family_record>> m_records;
};

// Creates the family folder when it is missing (saying so) and opens its family file, which
// converts an older layout.
void check_family_folder(const QString& folder);

// Rewrites the family file of family_data_path without the families marked "D" and without
// the second and later records of a family key; key_list receives the kept keys.
void compact_family_file(QStringList& key_list);

// A new name for the remarks file of the family in the family record buffer: up to five
// characters of the surname and a number. It is chosen again while another family holds it
// or a remarks file of that name exists, and stored (store_family_notes_name) in record
// current_family_record_number. Gives the name the record then holds; empty when no name was
// free or the record could not be written (reported).
QString new_family_notes_name();
// The same name, chosen but not stored; empty when no name was free.
QString free_family_notes_name();
// Names the remarks file of the family with the key in family record n, read again under the
// record's lock, with only its notes_name written: the name given when the record names no
// usable file yet, else the name it holds (another workstation named the file since; nothing is
// written). A record n that is no longer the family's (another workstation compacted the file)
// takes nothing, and the family's record is found again. The record as stored is then in the
// buffer. Gives the record's name; empty, with the buffer as it was, when the family's record
// could not be found, read or written (a failed write reported). Record number below 1: the
// name goes into the buffer only.
QString store_family_notes_name(int record_number, const QString& name, const QString& family);
// The usable notes name family record n holds in the file now (another workstation may have
// named the family's remarks file since the record was read), empty text when it holds none,
// and the record's family key; nothing when the record cannot be read. The buffer is left as
// it is.
std::optional<QString> stored_family_notes_name(int record_number, QString* key = nullptr);
// The name of the family's remarks file: the stored notes_name when it is a plain name,
// otherwise a free one, stored only with the family's first remark (store_family_notes_name).
QString family_notes_name();
// family_data_path\opmerkings\<name>.txt; empty text when the name is no plain name.
QString family_notes_path(const QString& notes_name);

} // namespace tavro
