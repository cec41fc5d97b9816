/*
 * Gives the sample learners what surrounds their table rows: extra details, class and
 * guardian-post code tables, drawn photos and the code files behind the details. The team and
 * school codes that set_learner_details puts on a row come from the same arrays that
 * write_school_code_files writes out, so the two agree. write_grade_code_tables starts from two
 * fixed classes or, with the school roll, from the classes grade_classes counts, and feeds one
 * list of posts to both the dBASE table and the post file. Failures come back as false, not as
 * exceptions, where write_code_table catches dbase_error.
 */
#include "common/datafiles/table_templates.h"
#include "common/records/guardian_post_record.h"
#include "platform/dbase/dbase_table.h"
#include "platform/record_layout.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tools/sample_school/sample_areas.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace tavro {

namespace {

struct code_row {
    const char* code;
    const char* name;
};

constexpr code_row teams[] = {
    {"R1", "RUGBY 1STE SPAN"}, {"H1", "HOKKIE 1STE SPAN"}, {"N2", "NETBAL 2DE SPAN"}};
constexpr code_row schools[] = {{"S01", "LAERSKOOL KORVANDIS"}, {"S02", "LAERSKOOL DIE WILGERS"}};

// The name has to match a template exactly, case included, since the match is used directly.
const std::vector<dbase_field>& template_fields(const char* name)
{
    const auto templates = table_templates();
    return std::find_if(templates.begin(), templates.end(),
                        [name](const table_template& t) { return qstrcmp(t.name, name) == 0; })
        ->fields;
}

// Four text fields in the template's order: code, two counts, description.
bool write_code_table(const QString& path, const char* name, const QList<QStringList>& rows)
{
    // A dbase_error from creating, opening or filling the table ends the work and becomes false;
    // rows updated before it may remain.
    try {
        create_dbase_table(path, template_fields(name));
        const auto table = dbase_table::open(path, dbase_open_mode::exclusive);
        for (const QStringList& row : rows) {
            table->add_new();
            table->set_field(0, row[0]);
            // The first count travels as text in the row and becomes a number here; the second is
            // 0 in each row.
            table->set_field(1, row[1].toInt());
            table->set_field(2, 0);
            table->set_field(3, row[2]);
            table->update();
        }
    } catch (const dbase_error&) {
        return false;
    }
    return true;
}

// A plain head-and-shoulders picture in the learner's own colour.
bool write_photo(const QString& path, int n)
{
    QImage photo(120, 150, QImage::Format_RGB32);
    photo.fill(QColor(200, 215, 230));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The hue steps by 47 a learner and wraps at 360: learner 0 gets 0, learner 1 gets 47, learner
    // 8 gets 16. As 47 and 360 share no factor, no hue repeats within 360 learners.
    painter.setBrush(QColor::fromHsv((n * 47) % 360, 120, 170));
    // The ellipse runs from 105 down to 185 in a picture 150 high, so the lower edge cuts it off
    // as shoulders.
    painter.drawEllipse(QRectF(25, 105, 70, 80));
    painter.setBrush(QColor(225, 190, 160));
    painter.drawEllipse(QRectF(38, 30, 44, 56));
    // The painter has to finish with the image before it is saved.
    painter.end();
    const auto host = host_path(path);
    return host && photo.save(*host, path.endsWith(QStringLiteral(".jpg")) ? "JPG" : "BMP");
}

} // namespace

void set_learner_details(dbase_table& table, const QString& grade, int n)
{
    // PD_NAME must already be set on the row: learners 0, 3, 6 and so on take its first word.
    if (n % 3 == 0)
        table.set_field(u"PX_NOEMNM", table.field(u"PD_NAME").text_or_empty().section(u' ', 0, 0));
    // Ten digits, the last eight padded with zeros: learner 0 gets 0802345600 and learner 1 gets
    // 0802345617.
    table.set_field(u"PX_SEL_NR", QStringLiteral("08%1").arg(2345600 + n * 17, 8, 10, QChar(u'0')));
    // Alternates between the posts <grade>1 and <grade>2, the two that write_grade_code_tables
    // lists for a generated grade.
    table.set_field(u"PD_V_POS", grade + QString::number(n % 2 + 1));
    table.set_field(u"PD_SPAN", QString::fromLatin1(teams[n % std::size(teams)].code));
    table.set_field(u"PD_SKOOL", QString::fromLatin1(schools[n % std::size(schools)].code));
    table.set_field(u"PD_POS_GSN", n % 2 + 1);
    table.set_field(u"PD_JRE_ST", 1);
}

bool write_grade_code_tables(const sample_school_options& o, const QString& grade,
                             const std::vector<sample_learner>& learners)
{
    const QString folder = sample_grade_folder(grade, o.year);
    QList<QStringList> classes{{grade + u'A', QStringLiteral("3"), generated_class_teacher(0)},
                               {grade + u'B', QStringLiteral("3"), generated_class_teacher(1)}};
    QList<QStringList> posts{{grade + u'1', QStringLiteral("3"), QStringLiteral("MEV D. FOURIE")},
                             {grade + u'2', QStringLiteral("3"), QStringLiteral("MNR P. KRUGER")}};
    if (o.school_roll) {
        classes.clear();
        posts.clear();
        for (const sample_class& c : grade_classes(learners)) {
            // Both tables count the active learners, and a post bears the name of its class
            // teacher.
            classes.append({c.code, QString::number(c.active), c.teacher});
            posts.append({c.guardian_post, QString::number(c.active), c.teacher});
        }
    }
    // Added after the choice above, so the class table ends with this row with or without the
    // school roll; the posts have no such row.
    classes.append({QStringLiteral("vvv"), QStringLiteral("0"), QStringLiteral("UITGEHAAL")});
    bool ok = write_code_table(folder + QStringLiteral("\\kls_dta.dbf"), "kls_dta", classes);
    // The call stands before "&& ok" so that this table is written even when the one before it
    // failed.
    ok = write_code_table(folder + QStringLiteral("\\v_p_dta.dbf"), "v_p_dta", posts) && ok;
    // The posts the academic details offer as guardian teachers come from the post file.
    QByteArray post_file;
    for (const QStringList& post : posts) {
        auto record = zeroed_record<guardian_post_record>();
        blank_members(record, &guardian_post_record::post_code, &guardian_post_record::name);
        record.post_code.set(post[0]);
        record.name.set(post[2]);
        post_file += record_bytes(record);
    }
    ok = write_file(join_suite_path(folder, QStringLiteral("v_p_dta_random.txt")), post_file) && ok;
    return ok;
}

QString generated_class_teacher(int index)
{
    return index == 0 ? QStringLiteral("MNR J. SMIT") : QStringLiteral("ME A. NKOSI");
}

std::vector<sample_class> grade_classes(const std::vector<sample_learner>& learners)
{
    std::vector<sample_class> classes;
    for (const sample_learner& l : learners) {
        // A class is entered at its first learner, even a removed one, so a class of removed
        // learners alone still appears, with counts of 0.
        auto it = std::find_if(classes.begin(), classes.end(),
                               [&](const sample_class& c) { return c.code == l.class_code; });
        if (it == classes.end()) {
            sample_class c;
            c.code = l.class_code;
            // The class code must end in a capital letter, which becomes the post's number: 10B
            // gives 10 and 2, so post 102.
            c.guardian_post = l.class_code.left(l.class_code.size() - 1) +
                              QString::number(l.class_code.back().unicode() - u'A' + 1);
            // The teacher is the educator whose class name equals the code, written as title,
            // first initial and surname in capitals; without a match the name stays empty.
            for (const demo_educator& e : demo_educators())
                if (c.code == QLatin1String(e.class_name))
                    c.teacher = QStringLiteral("%1 %2. %3")
                                    .arg(QLatin1String(e.title), QString(QChar(e.first_names[0])),
                                         QString::fromLatin1(e.surname).toUpper());
            classes.push_back(c);
            // Adding to the vector can move its elements, so the iterator is taken anew.
            it = classes.end() - 1;
        }
        // A removed learner counts in neither figure, an inactive one in learners but not in
        // active.
        it->learners += l.removed ? 0 : 1;
        it->active += l.removed || l.inactive ? 0 : 1;
    }
    std::sort(classes.begin(), classes.end(),
              [](const sample_class& a, const sample_class& b) { return a.code < b.code; });
    return classes;
}

bool write_grade_photos(const sample_school_options& o, int first_number)
{
    const QString photos = QStringLiteral("C:\\KORVANDIS\\ADMIN\\fotos");
    bool ok = create_folder_path(photos);
    // Without learner_photos, places 0, 3, 6 get a bitmap and 4, 10, 16 a JPEG. The file is named
    // by admission number: from 1001, place 4 is 1005.jpg.
    for (int n = 0; n < o.learners_per_grade; ++n) {
        // Else every third learner a bitmap, and some others a JPEG.
        const char* extension = o.learner_photos ? ".jpg"
                                : n % 3 == 0     ? ".bmp"
                                : n % 6 == 4     ? ".jpg"
                                                 : nullptr;
        // The school roll has no photo of every ninth learner yet.
        if (o.school_roll && n % 9 == 8)
            extension = nullptr;
        if (extension)
            ok = write_photo(photos + u'\\' + QString::number(first_number + n) + QLatin1String(extension),
                             n) &&
                 ok;
    }
    return ok;
}

bool write_school_code_files(const QString& general_folder)
{
    const auto code_file = [](const auto& rows) {
        settings_writer writer;
        for (const code_row& r : rows)
            writer.write_record({QString::fromLatin1(r.code), QString::fromLatin1(r.name)});
        return writer.bytes();
    };
    // The second file is tried only if the first succeeded. write_document_code_files keeps a
    // kde_dta.skl it finds, so these school codes stay when this runs first.
    return write_file(general_folder + QStringLiteral("\\kde_dta.spn"), code_file(teams)) &&
           write_file(general_folder + QStringLiteral("\\kde_dta.skl"), code_file(schools));
}

} // namespace tavro
