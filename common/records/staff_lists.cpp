/*
 * Builds the staff code and name lists from the "PRSALG" and "PRSADD" files, searches displayed
 * rows, supplies fixed code lists in two languages and takes small texts apart. While filling the
 * lists, each listed "PRSALG" record leads to a search through "PRSADD" for the preferred name.
 * Both files are reached through shared objects in keys, whose buffers hold one record at a time,
 * so a read here replaces what a caller had in them. The educator test without an argument judges
 * whatever the "PRSALG" buffer holds, so the wanted record must be read first.
 */
#include "common/records/staff_lists.h"

#include "common/records/staff_files.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/text_helpers.h"
#include "platform/dialogs.h"
#include "platform/value.h"

#include <algorithm>

namespace tavro {

namespace {

// The lists consider the first 200 staff records only.
constexpr int staff_list_limit = 200;

// A record counts when its status mark is blank and its post number is filled. Both are trimmed
// first, so a field of blanks counts as empty: post number "12" with a blank mark is listed, with
// any mark it is not.
bool is_listed(const staff_general_record& record)
{
    return trimmed_field_text(record.status_mark).isEmpty() &&
           !trimmed_field_text(record.post_number).isEmpty();
}

// Reads on from record 201 and stops at the first listed one. Records that fail to read are passed
// over. The reads go through the shared "PRSALG" buffer, so the file must be open and the caller
// must be done with the record it held.
bool listed_staff_beyond_limit()
{
    auto& general = keys::PRSALG;
    general.recount();
    for (int n = staff_list_limit + 1; n <= general.record_count; ++n) {
        if (general.read(n) && is_listed(general.record))
            return true;
    }
    return false;
}

// Only the exact letter "A" chooses Afrikaans; "a" or an empty text gives English.
QStringList in_list_language(const QString& language, const QStringList& afrikaans,
                             const QStringList& english)
{
    return language == u"A" ? afrikaans : english;
}

} // namespace

// One pass adds an entry to both lists for the same record, so position i in the code list and
// position i in the name list are the same person. Skipped records leave gaps in the record
// numbers, not in the positions, which is why item_data carries n.
void fill_staff_lists(std::vector<staff_list_item>& code_list, QStringList& name_list)
{
    code_list.clear();
    name_list.clear();
    open_staff_files(QStringLiteral("PRSALG"), staff_data_path);
    open_staff_files(QStringLiteral("PRSADD"), staff_data_path);
    auto& general = keys::PRSALG;
    // With 350 records this gives 200, with 40 it gives 40, and with an empty file the loop does
    // not run.
    const int last = std::min<int>(general.record_count, staff_list_limit);
    // Collects the numbers of records that were read but hold garbage; a record whose read fails
    // is passed over without being added.
    std::vector<int> unreadable;
    for (int n = 1; n <= last; ++n) {
        if (!general.read(n))
            continue;
        // Tested before the status mark and post number, because those fields mean nothing in a
        // garbled record; it is reported even if they would have kept it off the lists.
        if (reads_as_garbage(general.record)) {
            unreadable.push_back(n);
            continue;
        }
        if (!is_listed(general.record))
            continue;
        const QString post_number = trimmed_field_text(general.record.post_number);
        // The padded code is for display in both lists; the name search below gets the unpadded
        // post number.
        const QString code = pad_left(value(post_number), 3);
        code_list.push_back({code, n});
        // The search runs through "PRSADD" from its start for each listed person. It fills the
        // "PRSADD" buffer, and the title and surname below still come from record n in the
        // "PRSALG" buffer.
        QString name = staff_name_by_code(post_number);
        // Covers both a staff member without a "PRSADD" record and one whose preferred name is
        // blank.
        if (name.trimmed().isEmpty())
            name = trimmed_field_text(general.record.first_names);
        name_list << code + u':' + trimmed_field_text(general.record.title) + u' ' +
                         names_with_initials(value(name), 1) + QStringLiteral("  ") +
                         trimmed_field_text(general.record.surname);
    }
    unreadable_staff_records().say(unreadable);
    // The count is tested first so that a file of 200 records or fewer needs no further reads.
    // With 350 records, 201 to 350 are searched, and the message appears only if one of them would
    // have been listed. This stays after the loop, since it overwrites the "PRSALG" buffer, and
    // before the files are closed.
    if (general.record_count > staff_list_limit && listed_staff_beyond_limit()) {
        message_box(in_language(QStringLiteral("SLEGS DIE EERSTE 200 PERSONEELREKORDS WORD GELYS; "
                                               "DIE PERSONEELLÊER HOU MEER PERSONEELLEDE."),
                                QStringLiteral("ONLY THE FIRST 200 STAFF RECORDS ARE LISTED; "
                                               "THE STAFF FILE HOLDS MORE STAFF MEMBERS.")),
                    dialog_buttons::ok, dialog_icon::information);
    }
    close_data_file(keys::PRSALG.file_number);
    close_data_file(keys::PRSADD.file_number);
}

// Searches from record 1 and ends at the first matching code, even when its preferred name is
// blank, so an empty result does not tell whether a record exists. "PRSADD" is opened here but not
// closed; fill_staff_lists closes it after its last search.
QString staff_name_by_code(const QString& staff_code)
{
    open_staff_files(QStringLiteral("PRSADD"), staff_data_path);
    auto& additional = keys::PRSADD;
    // Both sides of the comparison are trimmed, so "12" matches a five-character field holding
    // "12" and three blanks.
    const QString code = trim_blanks(staff_code);
    additional.recount();
    for (int n = 1; n <= additional.record_count; ++n) {
        if (additional.read(n) && trimmed_field_text(additional.record.staff_code) == code)
            return trimmed_field_text(additional.record.preferred_name);
    }
    return QString();
}

// The result holds row positions from 0, in ascending order and each once. The comparison is
// case-sensitive and the search text is upper-case, so the rows must hold upper-case text to
// match.
std::vector<int> search_staff_list(const std::vector<QStringList>& rows)
{
    const auto answer = input_box(in_language(QStringLiteral("SOEK : VAN/NAME (of GEDEELTE)"),
                                              QStringLiteral("SEARCH : SURNAME/NAMES (or PART of)")),
                                  QString(), last_search_text);
    // A missing answer is treated like an empty one. Either way last_search_text is overwritten,
    // so the earlier text is not handed to the next input box.
    last_search_text = to_upper_text(answer.value_or(QString()));
    // An empty text is contained in every text, so without this return each row with something in
    // columns 1 to 5 would match.
    if (last_search_text.trimmed().isEmpty())
        return {};
    last_search_text = trim_blanks(last_search_text);
    std::vector<int> found;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // Column 0 is not searched. A row with fewer columns gives empty text for the missing
        // ones, and the break keeps a row matching in two columns from being added twice.
        for (int column = 1; column <= 5; ++column) {
            const QString text = rows[row].value(column);
            if (!text.isEmpty() && text.contains(last_search_text)) {
                found.push_back(static_cast<int>(row));
                break;
            }
        }
    }
    return found;
}

bool is_educator_post()
{
    return is_educator_post(keys::PRSALG.record);
}

// The trimmed class is compared whole and case-sensitively, so a blank class or "PS1" counts as an
// educator post.
bool is_educator_post(const staff_general_record& record)
{
    const QString class_name = trim_blanks(record.class_name.get());
    return class_name != u"PSS" && class_name != u"PS" && class_name != u"ADMIN";
}

// The lists are replaced, not added to. Entries stand in the same order in both languages, so a
// new entry needs the same position in each. The marital status letters are shared too: "G" leads
// both GETROUD and MARRIED.
void fill_staff_personal_lists(const QString& language, QStringList& marital_status_list,
                               QStringList& population_group_list, QStringList& home_language_list,
                               QStringList& disability_list)
{
    marital_status_list = in_list_language(
        language,
        {QStringLiteral("G GETROUD"), QStringLiteral("O ONGETROUD"), QStringLiteral("S GESKEI"),
         QStringLiteral("V VERVREEMD"), QStringLiteral("W WEWENAAR/WEDUWEE"), QStringLiteral("A ANDER")},
        {QStringLiteral("G MARRIED"), QStringLiteral("O UNMARRIED"), QStringLiteral("S DIVORCED"),
         QStringLiteral("V SEPERATED"), QStringLiteral("W BACHELOR"), QStringLiteral("A OTHER")});
    population_group_list =
        in_list_language(language,
                         {QStringLiteral("SWART"), QStringLiteral("KLEURLING"), QStringLiteral("INDIëR"),
                          QStringLiteral("BLANK"), QStringLiteral("ANDER")},
                         {QStringLiteral("BLACK"), QStringLiteral("COLOURED"), QStringLiteral("INDIAN"),
                          QStringLiteral("WHITE"), QStringLiteral("OTHER")});
    home_language_list =
        in_list_language(language,
                         {QStringLiteral("AFRIKAANS"), QStringLiteral("ENGELS"), QStringLiteral("ISINDEBELE"),
                          QStringLiteral("SEPEDI"), QStringLiteral("SISWATI"), QStringLiteral("XITSONGA"),
                          QStringLiteral("TSHIVENDA"), QStringLiteral("SETSWANA"), QStringLiteral("ISIXHOSA"),
                          QStringLiteral("ISIZULU"), QStringLiteral("SESOTHO"), QStringLiteral("GEBARE TAAL"),
                          QStringLiteral("ANDER")},
                         {QStringLiteral("AFRIKAANS"), QStringLiteral("ENGLISH"),
                          QStringLiteral("ISINDEBELE"), QStringLiteral("SEPEDI"), QStringLiteral("SISWATI"),
                          QStringLiteral("XITSONGA"), QStringLiteral("TSHIVENDA"), QStringLiteral("SETSWANA"),
                          QStringLiteral("ISIXHOSA"), QStringLiteral("ISIZULU"), QStringLiteral("SESOTHO"),
                          QStringLiteral("SIGN LANGUAGE"), QStringLiteral("OTHER")});
    disability_list = in_list_language(
        language,
        {QStringLiteral("SIG"), QStringLiteral("GEHOOR"), QStringLiteral("FISIES"),
         QStringLiteral("MEER AS EEN"), QStringLiteral("EPILEPSIE"), QStringLiteral("ANDER")},
        {QStringLiteral("SIGHT"), QStringLiteral("HEARING"), QStringLiteral("PHYSICAL"),
         QStringLiteral("MULTIPLE"), QStringLiteral("EPILEPSY"), QStringLiteral("OTHER")});
}

// The number before the equals sign is the same in both languages. For qualifications it is not
// the position: "10" stands at position 0 and "99" at position 8. For the ICT levels number and
// position agree, from 0 to 5.
void fill_staff_qualification_lists(const QString& language, QStringList& qualification_value_list,
                                    QStringList& ict_level_list)
{
    qualification_value_list = in_list_language(language,
                                                {
                                                    QStringLiteral("10 = Graad 12, geen opleiding"),
                                                    QStringLiteral("11 = Graad 8-11 + 2 jaar opleiding"),
                                                    QStringLiteral("12 = Graad 12 + 2 jaar opleiding"),
                                                    QStringLiteral("13 = Graad 12 + 3 jaar (BA, BSc ens)"),
                                                    QStringLiteral("14 = Graad 12 + 4 jaar opleiding"),
                                                    QStringLiteral("15 = Graad 12 + 5 jaar opleiding"),
                                                    QStringLiteral("16 = Graad 12 + 6 jaar opleiding"),
                                                    QStringLiteral("17 = Graad 12 + 7 jaar opleiding"),
                                                    QStringLiteral("99 = Sonder Matriek, geen Opleiding"),
                                                },
                                                {
                                                    QStringLiteral("10 = Grade 12, no training"),
                                                    QStringLiteral("11 = Grade 8-11 + 2 years training"),
                                                    QStringLiteral("12 = Grade 12 + 2 years training"),
                                                    QStringLiteral("13 = Grade 12 + 3 years (BA, BSc etc)"),
                                                    QStringLiteral("14 = Grade 12 + 4 years training"),
                                                    QStringLiteral("15 = Grade 12 + 5 years training"),
                                                    QStringLiteral("16 = Grade 12 + 6 years training"),
                                                    QStringLiteral("17 = Grade 12 + 7 years training"),
                                                    QStringLiteral("99 = Without Matric, no training"),
                                                });
    // The Afrikaans entries line their English words up with inner blanks.
    ict_level_list = in_list_language(language,
                                      {
                                          QStringLiteral("0 = Geen vaardighede"),
                                          QStringLiteral("1 = Intree vlak (Entry level)"),
                                          QStringLiteral("2 = Aanneming   (Adoption)"),
                                          QStringLiteral("3 = Toepassing  (Adaptation)"),
                                          QStringLiteral("4 = Aanwending  (Appropriation)"),
                                          QStringLiteral("5 = Gevorderd   (Innovation)"),
                                      },
                                      {
                                          QStringLiteral("0 = No ICT/computer skills"),
                                          QStringLiteral("1 = Entry level"),
                                          QStringLiteral("2 = Adoption"),
                                          QStringLiteral("3 = Adaptation"),
                                          QStringLiteral("4 = Appropriation"),
                                          QStringLiteral("5 = Innovation"),
                                      });
}

// "  Jan Piet " becomes "Jan Piet" and gives "Jan"; "Jan" becomes "Jan " and also gives "Jan". The
// caller's text is changed, so pass a copy if the original is still needed.
QString first_word_of(QString& text)
{
    if (text.isNull() || trim_blanks(text).isEmpty())
        return QString();
    text = trim_blanks(text);
    // The added blank gives a single word an end for indexOf to find, just as in a longer text.
    if (!text.contains(u' '))
        text += u' ';
    return text.left(text.indexOf(u' '));
}

// "(012) 345" becomes "012345" and gives "012" and "345". The cut is by position, so the first
// code must be three characters long without its blanks; a text of three or fewer gives an empty
// second part.
QStringList split_code_pair(const QString& text)
{
    QString rest = trim_blanks(text);
    rest.remove(u' ');
    rest.remove(u'(');
    rest.remove(u')');
    return {rest.left(3), rest.mid(3)};
}

// The comparison is case-sensitive. A row with fewer than three columns counts as having a blank
// code, so a blank code finds the first such row.
QString lurits_subject_name(const std::vector<QStringList>& rows, const QString& code)
{
    const QString sought = trim_blanks(code);
    for (const QStringList& row : rows) {
        if (trim_blanks(row.value(2)) == sought)
            return trim_blanks(row.value(0));
    }
    return QString();
}

} // namespace tavro
