/*
 * Checks how a learner's photo is looked up by number and file extension, then shown in a picture
 * control, painted on a page or fetched as an image. The fixture makes the photo folder and sets
 * the current learner number; the tests write small pictures of differing sizes, so the size that
 * comes back tells which file was picked. A learner without a photo gives false or an empty image,
 * whereas a file that holds no picture throws photo_error.
 */
#include "tests/records/records_test.h"

#include "common/records/learner_photos.h"
#include "common/records/learner_state.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace tavro::test {

namespace {

// What a window's picture box was given.
class recorded_picture : public picture_control {
public:
    void set_picture(const QImage& p) override { picture = p; }
    void set_stretch(bool s) override { stretch = s; }

    QImage picture;
    // Starts false, so a true seen later must have come from show_learner_photo.
    bool stretch = false;
};

class LearnerPhotos : public records_test {
protected:
    void SetUp() override
    {
        records_test::SetUp();
        ASSERT_TRUE(create_folder(photos()));
        // photo() builds its paths from the same 1234, so the two must change together.
        current_learner_number = 1234;
    }

    static QString photos() { return QStringLiteral("C:\\KORVANDIS\\ADMIN\\fotos"); }
    static QString photo(const char* extension)
    {
        return in(photos(), QStringLiteral("1234") + QLatin1String(extension));
    }

    // A picture of one colour in a file format Qt writes.
    static void write_picture(const QString& path, const char* format, QColor colour, QSize size = {4, 2})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A failed encoding leaves this helper before anything is written, but the calling test
        // goes on without the file.
        ASSERT_TRUE(image.save(&buffer, format));
        write(path, bytes);
    }
    // Qt reads GIF but does not write it: a one-pixel GIF by its bytes.
    static void write_gif(const QString& path)
    {
        static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                            0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04,
                                            0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                            0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
        // The length is passed explicitly because the data holds zero bytes, which would end a C
        // string early.
        write(path, QByteArray(reinterpret_cast<const char*>(gif), sizeof gif));
    }
};

TEST_F(LearnerPhotos, BmpComesBeforeJpgBeforeGif)
{
    recorded_picture control;
    // The files are added from the lowest rank to the highest and none is removed, so each step
    // shows the new one winning over those already there.
    write_gif(photo(".gif"));
    EXPECT_TRUE(show_learner_photo(control));
    EXPECT_EQ(control.picture.size(), QSize(1, 1));
    EXPECT_TRUE(control.stretch);

    write_picture(photo(".jpg"), "JPG", Qt::red, {3, 3});
    EXPECT_TRUE(show_learner_photo(control));
    EXPECT_EQ(control.picture.size(), QSize(3, 3));
    EXPECT_EQ(learner_photo_file(), photo(".jpg"));

    write_picture(photo(".bmp"), "BMP", Qt::blue, {5, 2});
    EXPECT_TRUE(show_learner_photo(control));
    EXPECT_EQ(control.picture.size(), QSize(5, 2));
    EXPECT_EQ(learner_photo_file(), photo(".bmp"));
}

TEST_F(LearnerPhotos, LearnerWithoutPhotoLeavesTheControlEmpty)
{
    recorded_picture control;
    write_picture(photo(".bmp"), "BMP", Qt::blue);
    EXPECT_TRUE(show_learner_photo(control));

    current_learner_number = 99;
    // The control still holds the 4 by 2 picture of the call above; finding it null afterwards
    // shows that a miss clears the old learner's photo.
    EXPECT_FALSE(show_learner_photo(control));
    EXPECT_TRUE(control.picture.isNull());
    EXPECT_EQ(learner_photo_file(), "");
}

TEST_F(LearnerPhotos, PrintedPhotoIsStretchedIntoTheRectangle)
{
    QImage page(100, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter printer(&page);
        EXPECT_FALSE(print_learner_photo(printer, 10, 10, 40, 20));
    }
    EXPECT_EQ(page.pixelColor(20, 20), QColor(Qt::white)) << "nothing is drawn without a photo";

    // The photo is 2 wide and 8 high, and the target covers x 10 to 49 and y 10 to 29. With its
    // proportions kept it would be a strip only 5 wide, which could not reach both corner pixels
    // tested below.
    write_picture(photo(".bmp"), "BMP", Qt::blue, {2, 8});
    {
        // The painter has a block of its own so that painting has ended before the page is read.
        QPainter printer(&page);
        EXPECT_TRUE(print_learner_photo(printer, 10, 10, 40, 20));
    }
    EXPECT_EQ(page.pixelColor(11, 11), QColor(Qt::blue));
    EXPECT_EQ(page.pixelColor(48, 28), QColor(Qt::blue));
    EXPECT_EQ(page.pixelColor(52, 20), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(20, 32), QColor(Qt::white));
}

TEST_F(LearnerPhotos, FolderListingFindsWhatTheSingleLookupFinds)
{
    write_gif(in(photos(), QStringLiteral("1234.gif")));
    write_picture(in(photos(), QStringLiteral("1234.JPG")), "JPG", Qt::red, {3, 3});
    write_gif(in(photos(), QStringLiteral("1235.gif")));
    write_picture(in(photos(), QStringLiteral("1236.jpg")), "JPG", Qt::red, {3, 3});
    write_picture(in(photos(), QStringLiteral("1236.Bmp")), "BMP", Qt::blue, {5, 2});
    write(in(photos(), QStringLiteral("1237.bmp")), "not a picture");
    const learner_photo_folder folder;
    struct photo_case {
        const char* number;
        QSize size;
    };
    // 1234 has a GIF and a JPG, 1236 a jpg and a Bmp, so rank and letter case are tested together.
    // 99 has no file and 123 is only the start of other numbers; a null image has the size 0 by 0.
    for (const photo_case& c :
         {photo_case{"1234", {3, 3}}, photo_case{"1235", {1, 1}}, photo_case{"1236", {5, 2}},
          photo_case{"99", {0, 0}}, photo_case{"123", {0, 0}}}) {
        SCOPED_TRACE(c.number);
        const QString number = QString::fromLatin1(c.number);
        EXPECT_EQ(folder.photo(number).size(), c.size);
        EXPECT_EQ(learner_photo(number).size(), c.size);
    }
    // A file that is there but cannot be decoded is told apart from a missing one, which gave an
    // empty image for 99.
    EXPECT_THROW(folder.photo(QStringLiteral("1237")), photo_error);
}

TEST_F(LearnerPhotos, UnreadablePhotoIsAFailure)
{
    write(photo(".bmp"), "not a picture");
    recorded_picture control;
    EXPECT_THROW(show_learner_photo(control), photo_error);
    QImage page(10, 10, QImage::Format_RGB32);
    QPainter printer(&page);
    EXPECT_THROW(print_learner_photo(printer, 0, 0, 10, 10), photo_error);
}

} // namespace

} // namespace tavro::test
