/*
 * Decides at save time whether a typed remark may overwrite the stored one. The stored text is
 * compared with the text the user last knew, and a difference is put to the user as a question
 * showing a plain, shortened form of it.
 */
#include "common/services/stored_remark_check.h"

#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/rtf/rtf_reader.h"

#include <QTextDocument>

namespace tavro {

namespace {

// As much of the stored text as a question can show.
constexpr qsizetype shown_characters = 600;

QString plain_text_of(const QString& remark)
{
    QTextDocument document;
    read_rtf_text(remark, document);
    QString text = document.toPlainText().trimmed();
    if (text.isEmpty())
        return in_language(QStringLiteral("(GEEN TEKS)"), QStringLiteral("(NO TEXT)"));
    // The cut comes before the line breaks are doubled, so the limit counts a break as one
    // character.
    if (text.size() > shown_characters)
        text = text.left(shown_characters) + QStringLiteral(" ...");
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

bool ask_to_replace(const QString& stored)
{
    const QString shown = plain_text_of(stored);
    return ask_yes_no_default_no(in_language(
        QStringLiteral("'N ANDER WERKSTASIE HET HIERDIE OPMERKING VERANDER NADAT U DIT OOPGEMAAK HET. "
                       "DIE OPMERKING BEVAT NOU DAARDIE WERKSTASIE SE TEKS:\r\n\r\n") +
            shown + QStringLiteral("\r\n\r\nMOET U TEKS DIT VERVANG?"),
        QStringLiteral("ANOTHER WORKSTATION CHANGED THIS REMARK AFTER YOU OPENED IT. THE REMARK NOW "
                       "HOLDS THAT WORKSTATION'S TEXT:\r\n\r\n") +
            shown + QStringLiteral("\r\n\r\nMUST YOUR TEXT REPLACE IT?")));
}

} // namespace

bool may_replace_stored_remark(const QString& opened, const std::function<QString()>& read_stored)
{
    // Yes replaces the text the question showed: one stored again meanwhile is asked about anew.
    QString known = opened;
    for (;;) {
        const QString stored = read_stored();
        // The rich text itself is compared, so a change of formatting alone also raises the
        // question.
        if (stored == known)
            return true;
        if (!ask_to_replace(stored))
            return false;
        // If A was opened and B is stored, Yes makes B the known text; the next read returns True
        // for B but asks again for C.
        known = stored;
    }
}

} // namespace tavro
