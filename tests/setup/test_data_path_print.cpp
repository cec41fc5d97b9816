/*
 * Prints the data-path report on the recording printer and checks its layout from the recorded
 * calls. The text calls are parsed into positions, fonts and texts, and each expected column is
 * worked out by the same printer with the font of the text concerned. The rows are then followed
 * down the page in the order in which they were printed.
 */
#include "common/printing/begin_print_job.h"
#include "common/services/window_helpers.h"
#include "platform/printer/printer.h"
#include "setup/data_path_print.h"
#include "tests/setup/setup_test.h"

#include <QRegularExpression>

using namespace tavro;

namespace {

using DataPathPrint = test::setup_test;

struct printed_text {
    int x = 0;
    int y = 0;
    bool bold = false;
    QString font;
    QString text;
};

// The texts of the recording printer's calls: "text <x> <y> <font>... "<text>"".
std::vector<printed_text> printed_texts()
{
    // The third group is greedy and runs up to the last quoted part, so a quoted font name stays
    // in it and only the printed text reaches the fourth. Calls of another form, such as "end 1
    // pages", do not match and are passed over.
    static const QRegularExpression call(QStringLiteral("^text (\\d+) (\\d+) (.*) \"(.*)\"$"));
    std::vector<printed_text> out;
    for (const QString& c : test::printed().calls()) {
        const QRegularExpressionMatch m = call.match(c);
        if (m.hasMatch())
            out.push_back({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).contains(u" bold"),
                           m.captured(3).section(u'"', 1, 1), m.captured(4)});
    }
    return out;
}

// Where a tab to the column puts text of that font.
int column_twips(int column, const QString& font, double points, bool bold)
{
    // A tab stop depends on the font, so the printer is given the font of the text before it is
    // asked. The font it had is put back for the next call.
    printer& p = current_printer();
    const print_font before = p.font();
    p.set_font_name(font);
    p.set_font_size(points);
    p.set_bold(bold);
    p.tab(column);
    const int x = int(std::lround(p.to_twips_x(p.current_x())));
    p.set_font(before);
    return x;
}

} // namespace

TEST_F(DataPathPrint, FiveRowsUnderTheTitleOnOnePage)
{
    begin_print_job();
    // The second path is empty and the fourth has no blanks around it, to show that captions are
    // printed exactly as handed over.
    setup::print_data_path_report(
        {QStringLiteral(" C:\\KORVANDIS\\ADMIN "), QString(), QStringLiteral(" C:\\KORVANDIS\\STAFF\\P2026 "),
         QStringLiteral("M:\\ROSTER"), QStringLiteral(" C:\\KORVANDIS\\GENERAL\\G2026 ")});
    const std::vector<printed_text> texts = printed_texts();
    const QString title = QStringLiteral("NETWORK DATA PATH SETTINGS FOR COMPUTER ") + windows_user_name();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const printed_text& t) {
        return t.text.contains(title);
    })) << test::printed().text().toStdString();

    const QStringList names = {"LEARNERS/FAMILIES", "FINANCIAL", "STAFF", "TIME TABLE", "GENERAL"};
    const QStringList hints = {"(KORVANDIS/ADMIN)", "(KORVANDIS/FUNDS)", "(KORVANDIS/STAFF/P2026)",
                               "(KORVANDIS/ROSTR/R2026)", "(KORVANDIS/GENERAL/G2026)"};
    const QStringList captions = {" C:\\KORVANDIS\\ADMIN ", "", " C:\\KORVANDIS\\STAFF\\P2026 ", "M:\\ROSTER",
                                  " C:\\KORVANDIS\\GENERAL\\G2026 "};
    int last_y = 0;
    for (qsizetype row = 0; row < names.size(); ++row) {
        SCOPED_TRACE(names[row].toStdString());
        auto name = std::find_if(texts.begin(), texts.end(),
                                 [&](const printed_text& t) { return t.text == names[row]; });
        ASSERT_NE(name, texts.end());
        // Strictly greater, so each row lies below the one before it.
        EXPECT_GT(name->y, last_y);
        last_y = name->y;
        EXPECT_EQ(name->x, column_twips(2, name->font, 10, false));
        EXPECT_EQ((name + 1)->text, hints[row]);
        EXPECT_EQ((name + 1)->x, column_twips(25, name->font, 8, false));
        EXPECT_FALSE((name + 1)->bold);
        // A row is recorded as name, hint and path. With an empty path there is no third text, and
        // name + 2 would already belong to the next row.
        if (!captions[row].isEmpty()) {
            EXPECT_EQ((name + 2)->text, captions[row]);
            EXPECT_EQ((name + 2)->x, column_twips(50, name->font, 10, true));
            EXPECT_TRUE((name + 2)->bold);
            EXPECT_EQ((name + 2)->y, name->y);
        }
    }
    EXPECT_TRUE(test::printed().calls().contains(QStringLiteral("end 1 pages"))) << "one page";
}
