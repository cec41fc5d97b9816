#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// Record 1 of "skl_epos_random.txt" (key "SKLEPOS") in the general folder of the year: the
// school's six mail accounts, entries 0 to 5, stored field by field (all six methods, then all
// six addresses, ...). Entry 0 is never used. The password stays in the file's format, as the
// suite's other programs write it; it is never shown, logged or printed.
struct school_mail_record {
    std::array<fixed_text<20>, 6> SE_EMAIL_SERVER; // "OUTLOOK" (mail client) or "GMAIL" (SMTP)
    std::array<fixed_text<100>, 6> SE_EMAIL_ADDRESS;
    std::array<fixed_text<100>, 6> SE_EMAIL_USERNAME; // also the sender's address
    std::array<fixed_text<100>, 6> SE_EMAIL_PASSWORD;
    std::int16_t SE_EMAIL_SELECTED; // the entry in use, 1 to 5; 0 counts as 1
};

#pragma pack(pop)

static_assert(sizeof(school_mail_record) == 1922);
static_assert(offsetof(school_mail_record, SE_EMAIL_SERVER) == 0);
static_assert(offsetof(school_mail_record, SE_EMAIL_ADDRESS) == 120);
static_assert(offsetof(school_mail_record, SE_EMAIL_USERNAME) == 720);
static_assert(offsetof(school_mail_record, SE_EMAIL_PASSWORD) == 1320);
static_assert(offsetof(school_mail_record, SE_EMAIL_SELECTED) == 1920);

} // namespace tavro
