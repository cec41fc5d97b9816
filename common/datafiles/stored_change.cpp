/*
 * Makes several writes stand or fall together and ends them in a single message. Changes can nest:
 * a depth count and a list of failures, shared by all of them, let inner changes leave their
 * reports to the outermost. Steps add to the list through gathered_by_change, and finish turns it
 * into messages and empties it. Each change ends once, through end(), called by a finish or by the
 * destructor.
 */
#include "common/datafiles/stored_change.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/write_failures.h"
#include "common/services/language.h"
#include "platform/dialogs.h"

#include <QFileInfo>

#include <vector>

namespace tavro {

namespace {

struct gathered_failure {
    QString path;
    QString words;
};

// The depth counts changes begun and not yet ended. Nothing locks either member, so changes and
// their steps must stay on one thread.
struct gathered_failures {
    int depth = 0;
    std::vector<gathered_failure> failures;
};

gathered_failures& gathered()
{
    static gathered_failures g;
    return g;
}

} // namespace

bool gathered_by_change(const QString& path, const QString& words)
{
    gathered_failures& g = gathered();
    if (g.depth == 0 || !change_set_under_way())
        return false;
    g.failures.push_back({path, words});
    return true;
}

// The depth is read before it is raised: the first change sees 0 and is the outermost, one begun
// inside it sees 1. Only the outermost clears the list, or an inner change would wipe reports
// already gathered.
stored_change::stored_change(const QString& afrikaans_not_made, const QString& english_not_made)
    : m_afrikaans(afrikaans_not_made), m_english(english_not_made), m_outermost(gathered().depth == 0)
{
    if (m_outermost)
        gathered().failures.clear();
    ++gathered().depth;
}

stored_change::~stored_change()
{
    // Cancelled first, so that the finish inside end() puts the files back instead of keeping
    // them.
    if (!m_finished)
        m_set.cancel();
    end();
}

bool stored_change::end()
{
    // A second call only repeats the outcome; lowering the depth twice would make a later inner
    // change take itself for the outermost.
    if (m_finished)
        return !failed();
    m_finished = true;
    --gathered().depth;
    const bool kept = m_set.finish();
    if (!kept && m_outermost)
        recount_open_keys();
    return kept;
}

// The gathered reports stay in the list, so not_made_text can still use them afterwards; finish
// empties it before returning.
bool stored_change::finish_quietly()
{
    return end();
}

bool stored_change::finish()
{
    const bool kept = end();
    if (!m_outermost)
        return kept;
    if (!kept) {
        // A step that gave up without a failing write, and reported nothing, said why itself;
        // what the put-back could not restore it cannot have said.
        if (m_set.error() != ECANCELED || !gathered().failures.empty() || !put_back_whole())
            message_box(not_made_text(), dialog_buttons::ok, dialog_icon::critical);
    } else {
        // Reports of steps that wrote nothing: the change stands without them.
        for (const gathered_failure& f : gathered().failures) {
            if (!f.words.isEmpty())
                message_box(f.words, dialog_buttons::ok, dialog_icon::critical);
        }
    }
    gathered().failures.clear();
    return kept;
}

// Joins the caller's sentence, what failed, the state of the files and the reason. Only the first
// report is used: its words, else its path; with no report at all, the name of the file the change
// set gives.
QString stored_change::not_made_text() const
{
    const std::vector<gathered_failure>& failures = gathered().failures;
    QString what;
    if (!failures.empty() && !failures.front().words.isEmpty()) {
        what = failures.front().words + QStringLiteral("\r\n\r\n");
    } else {
        const QString path =
            failures.empty() ? QFileInfo(m_set.failed_file()).fileName() : failures.front().path;
        if (!path.isEmpty())
            what = in_language(
                QStringLiteral("DIE LÊER ") + path + QStringLiteral(" KON NIE GESKRYF WORD NIE; "),
                QStringLiteral("THE FILE ") + path + QStringLiteral(" COULD NOT BE WRITTEN; "));
    }
    const QString left = put_back_text();
    const QString not_made = in_language(m_afrikaans, m_english);
    const QString text =
        (not_made.isEmpty() ? QString() : not_made + QStringLiteral("\r\n\r\n")) + what + left;
    // A step's own words may give the reason already.
    const QString reason = write_failure_reason(m_set.error());
    return !reason.isEmpty() && what.contains(reason) ? text : with_write_failure_reason(text, m_set.error());
}

QString stored_change::put_back_text() const
{
    if (m_set.put_back_whole())
        return in_language(QStringLiteral("ELKE LÊER IS GELOS SOOS DIT WAS."),
                           QStringLiteral("EVERY FILE IS LEFT AS IT WAS."));
    return in_language(QStringLiteral("NIE ELKE LÊER KON TERUGGESIT WORD SOOS DIT WAS NIE."),
                       QStringLiteral("NOT EVERY FILE COULD BE PUT BACK AS IT WAS.")) +
           changed_by_others_text();
}

QString stored_change::changed_by_others_text() const
{
    QString text;
    for (const QString& host : m_set.changed_by_others()) {
        text += QStringLiteral("\r\n") + kept_by_another_text(QFileInfo(host).fileName());
    }
    return text;
}

QString stored_change::put_back_note() const
{
    return m_set.put_back_whole() ? QString() : put_back_text();
}

bool convert_as_one_change(const QString& path, const std::function<bool()>& step)
{
    // Held up to the put-back of a conversion that failed: what it puts back is what it found.
    const conversion_hold hold(path);
    // The step has not run and no change has begun, so nothing needs putting back and no message
    // is shown from here.
    if (hold.busy())
        return false;
    stored_change conversion(
        QStringLiteral("DIE LÊER ") + path + QStringLiteral(" IS NIE NA SY NUWE UITLEG OMGESKAKEL NIE."),
        QStringLiteral("THE FILE ") + path + QStringLiteral(" WAS NOT CONVERTED TO ITS NEW LAYOUT."));
    if (!step())
        conversion.cancel();
    return conversion.finish();
}

} // namespace tavro
