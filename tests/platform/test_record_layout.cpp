/*
 * Checks that a packed record turns into bytes and back with its members at fixed offsets.
 */
#include "platform/record_layout.h"
#include "platform/packed_member.h"

#include <gtest/gtest.h>

#include <cstddef>

using namespace tavro;

namespace {

#pragma pack(push, 1)
struct sample_record {
    fixed_text<5> code;
    std::int16_t flag;
    std::int32_t count;
    float share;
    double when;
    std::array<fixed_text<2>, 3> slots;
};
#pragma pack(pop)
// 5 + 2 + 4 + 4 + 8 + 3 * 2 = 29 bytes, with no padding between members.
static_assert(sizeof(sample_record) == 29);
static_assert(offsetof(sample_record, flag) == 5);
static_assert(offsetof(sample_record, count) == 7);
static_assert(offsetof(sample_record, share) == 11);
static_assert(offsetof(sample_record, when) == 15);
static_assert(offsetof(sample_record, slots) == 23);

} // namespace

TEST(RecordLayout, MembersLandAtTheirOffsetsLittleEndian)
{
    auto r = zeroed_record<sample_record>();
    r.code.set(u"AB");
    r.flag = -1;
    r.count = 0x01020304;
    r.slots[1].set(QString::fromUtf8("ëxtra"));
    const QByteArray b = record_bytes(r);
    ASSERT_EQ(b.size(), 29);
    EXPECT_EQ(b.mid(0, 5), QByteArray("AB   "));
    EXPECT_EQ(b.mid(5, 2), QByteArray("\xFF\xFF", 2));
    EXPECT_EQ(b.mid(7, 4), QByteArray("\x04\x03\x02\x01", 4));
    // The first slot was never set and stays zero, while set text is padded with spaces or cut to
    // its length: "ëxtra" keeps two Windows-1252 bytes.
    EXPECT_EQ(b.mid(23, 2), QByteArray(2, '\0'));
    EXPECT_EQ(b.mid(25, 2), QByteArray("\xEBx", 2));
}

TEST(RecordLayout, ReadBackAndShortInput)
{
    auto r = zeroed_record<sample_record>();
    r.code.set(u"TOOLONG");
    EXPECT_EQ(r.code.get(), "TOOLO");
    // Three of 29 bytes are given; the rest of the record reads as zero.
    const auto back = record_from_bytes<sample_record>(record_bytes(r).left(3));
    EXPECT_EQ(back.code.get(), QString::fromLatin1("TOO\0\0", 5));
    // copy_of gives a value, as a packed member cannot be bound to the reference EXPECT_EQ takes.
    EXPECT_EQ(copy_of(back.count), 0);
}
