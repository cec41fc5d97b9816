#pragma once

#include <QString>

#include <functional>

namespace tavro {

// Remarks are not locked while they are edited: at save, a remark that another workstation
// stored after this window opened it is replaced only when the user says so. The question
// shows the stored text; No, its default, stores nothing and leaves the typed text in the
// window.
//
// `opened` is the remark as the window read it, `read_stored` the remark as it is stored now,
// both as stored (rich text, each character standing for its Windows-1252 byte). True when the
// remark may be written.
bool may_replace_stored_remark(const QString& opened, const std::function<QString()>& read_stored);

} // namespace tavro
