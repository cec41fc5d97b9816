#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// One way of mailing the backup archives. The password stays in the file's format, as the
// backup program writes it; it is never shown, logged or printed.
struct school_mail_entry {
    fixed_text<20> method;
    fixed_text<100> address;
    fixed_text<100> user_name;
    fixed_text<100> password;
};

// Record 1 of "skl_epos_random.txt" (key "SKLEPOS") in the general folder of the year.
struct school_mail_record {
    std::array<school_mail_entry, 6> entries; // entries 1 to 5 are used
    std::int16_t selected_entry;
};

#pragma pack(pop)

static_assert(sizeof(school_mail_entry) == 320);
static_assert(offsetof(school_mail_entry, address) == 20);
static_assert(offsetof(school_mail_entry, user_name) == 120);
static_assert(offsetof(school_mail_entry, password) == 220);
static_assert(sizeof(school_mail_record) == 1922);
static_assert(offsetof(school_mail_record, selected_entry) == 1920);

} // namespace tavro
