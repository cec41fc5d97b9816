#pragma once

#include <QString>

#include <optional>

class QTextDocument;

namespace tavro {

// The staff remarks: one rich-text file per member and kind in <staff_data_path>\opmerkings,
// "personeel_opmerkings.<post>" (general) and "privaat_opmerkings.<post>" (private, hidden).

QString staff_remarks_folder();

// The file of a post number; nothing, after a message, when the trimmed post number is empty
// or no plain name, so no post number can name a file outside the folder.
std::optional<QString> staff_remarks_file(const QString& post_number, bool private_remarks);

// The file as stored, each character standing for its byte; empty when it is missing.
QString stored_staff_remarks(const QString& file);

// Loads the file into the document: empty when it is missing; a damaged file gives what can be
// read of it. Gives the file as stored, for the save to check against.
QString load_staff_remarks(const QString& file, QTextDocument& document);

// Creates the folder when missing and writes the document as rich text through a work file
// renamed over the old one, so a failed save keeps the old remarks; the failure is shown.
// Remarks that another workstation stored after they were `opened` are replaced only when the
// user agrees. Private remarks are marked hidden again after every save.
bool save_staff_remarks(const QString& file, const QTextDocument& document, bool private_remarks,
                        const QString& opened);

} // namespace tavro
