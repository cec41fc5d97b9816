#pragma once

#include "platform/record_layout.h"

#include <QString>

#include <array>
#include <cstddef>

namespace tavro {

// The workstation's audit trail, Audit_Trail.txt in program_data_folder: one entry per
// decorated window, per record lock and per write_audit_entry.

#pragma pack(push, 1)
struct audit_entry {
    fixed_text<50> user;
    double date; // day count, no time part
    fixed_text<10> time;
    fixed_text<50> text;
    std::array<char, 50> reserved; // never set: code-0 bytes
    fixed_text<30> admin_path;
    fixed_text<30> funds_path;
    fixed_text<30> staff_path;
};
#pragma pack(pop)
static_assert(sizeof(audit_entry) == 258);
static_assert(offsetof(audit_entry, user) == 0);
static_assert(offsetof(audit_entry, date) == 50);
static_assert(offsetof(audit_entry, time) == 58);
static_assert(offsetof(audit_entry, text) == 68);
static_assert(offsetof(audit_entry, reserved) == 118);
static_assert(offsetof(audit_entry, admin_path) == 168);
static_assert(offsetof(audit_entry, funds_path) == 198);
static_assert(offsetof(audit_entry, staff_path) == 228);

// A lock that finds this many entries or more starts the trail anew.
inline constexpr qint64 audit_trail_limit = 1001;

QString audit_trail_file();
// The full trail, kept aside when a lock starts it anew (an older one is replaced).
QString kept_audit_trail_file();

// Appends an entry with user, date, time and text; the three path fields repeat those of
// the entry last written during the run. False when the trail could not be written.
bool write_audit_entry(const QString& text);
// Appends an entry with the three data paths as well (decorate_form, lock_record). With
// restart_when_full, a trail of audit_trail_limit entries or more is first kept aside.
bool append_audit_entry(const QString& text, bool restart_when_full = false);
// A line that could not be written is said once, until a line is written again, in words of
// the trail's own (tell_audit_trail_not_written): what it names was done all the same. A caller
// that tells of its change in a message of its own writes its lines through this instead, and
// says a failure there (audit_not_written_text); the trail says nothing of it.
bool append_audit_entry_told_by_caller(const QString& text);
// The trail's own message that a line could not be written, with the reason; once until a line
// is written again.
void tell_audit_trail_not_written(int error);
// "<what stands>, BUT THE FILE <trail> COULD NOT BE WRITTEN: THE AUDIT TRAIL DOES NOT NAME IT."
// and the reason below it: the closing words of a message telling of a change whose audit lines
// could not be written.
QString audit_not_written_text(const QString& afrikaans_stands, const QString& english_stands, int error);

// Every run starts with a zeroed entry buffer; tests start one anew with this.
void reset_audit_buffer();

} // namespace tavro
