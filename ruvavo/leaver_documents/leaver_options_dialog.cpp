#include "ruvavo/leaver_documents/leaver_options_dialog.h"

#include "common/printing/form_options_file.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/print_rich_text.h"
#include "common/services/date_text.h"
#include "common/services/language.h"
#include "common/services/text_helpers.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/form_options.h"
#include "common/windows/gradient.h"
#include "common/windows/press_roads.h"
#include "common/windows/window_look.h"
#include "platform/clock.h"
#include "platform/value.h"
#include "ruvavo/leaver_documents/letterhead_chooser.h"
#include "ruvavo/shell/sk0_calendar.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace tavro {

namespace {

const QColor caption_colour = bgr_colour(0xC00000);

QString interface_language_letter()
{
    return ui_language_afrikaans ? QStringLiteral("A") : QStringLiteral("E");
}

// How much more a text reads as Afrikaans than as English: its words that the other language
// does not use, counted for Afrikaans and against it for English. Besides the common words,
// the words schools put into these texts: reasons for leaving, items, fees.
int afrikaans_lead(const QString& text)
{
    static const QStringList afrikaans =
        QStringLiteral("DIE EN VAN VIR NIE GEEN HET OM TE MET SAL OOK WORD JAAR NA OP GESIN TREK VERHUIS "
                       "BOEKE BOEK SKOOLGELD BETAAL GELD SKOOL ANDER UITSTAANDE TERUG ONBETAAL VERSKULDIG "
                       "BIBLIOTEEKBOEKE HANDBOEKE")
            .split(u' ');
    static const QStringList english =
        QStringLiteral(
            "THE AND OF FOR NOT NONE HAS TO WITH WILL ALSO ARE YEAR BE FROM ON FAMILY MOVES MOVED "
            "MOVING AWAY BOOKS BOOK FEES PAID SCHOOL OTHER OUTSTANDING RETURNED UNPAID OWED LIBRARY "
            "TEXTBOOKS")
            .split(u' ');
    int lead = 0;
    static const QRegularExpression separators(QStringLiteral("[^[:alpha:]]+"));
    for (const QString& word : text.toUpper().split(separators, Qt::SkipEmptyParts))
        lead += afrikaans.contains(word) ? 1 : english.contains(word) ? -1 : 0;
    return lead;
}

// "A" or "E" as a file notes it; anything else is no note.
QString noted_language(const QString& text)
{
    const QString noted = text.trimmed();
    return noted == u"A" || noted == u"E" ? noted : QString();
}

} // namespace

leaver_options_dialog::leaver_options_dialog(const QString& name, const QString& frame_name,
                                             const QString& ok_name, double width, double height,
                                             QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(name);
    setFixedSize(twips_to_size(this, width, height));
    set_back_colour(this, palette().color(QPalette::Dark));
    dr_shadow = new QFrame(this);
    dr_shadow->setObjectName(QStringLiteral("dr_shadow"));
    dr_shadow->setGeometry(twips_rect(this, 480, 480, width - 840, height - 855));
    raam = new QFrame(this);
    raam->setObjectName(frame_name);
    raam->setGeometry(twips_rect(this, 360, 360, width - 840, height - 855));
    set_back_colour(raam, bgr_colour(0xE0E0E0));
    auto* border = new QFrame(raam);
    border->setObjectName(QStringLiteral("Shape1"));
    border->setGeometry(twips_rect(this, 120, 120, width - 1080, height - 1620));
    border->setStyleSheet(
        QStringLiteral("QFrame { border: 1px solid %1; }").arg(bgr_colour(0x80FF80).name()));
    ok_button = make_picture_button(raam, ok_name, QStyle::SP_DialogOkButton);
    connect(ok_button, &QPushButton::clicked, this, [this] { ok_Click(); });
}

void leaver_options_dialog::reject()
{
    ok_Click();
}

QLineEdit* leaver_options_dialog::make_line_box(const QString& array, int index, double left, double top,
                                                double width, unsigned int back_colour)
{
    auto* box = new QLineEdit(raam);
    set_array_element(box, array, index);
    box->setGeometry(twips_rect(this, left, top, width, 285));
    box->setStyleSheet(QStringLiteral("QLineEdit { background: %1; }").arg(bgr_colour(back_colour).name()));
    box->installEventFilter(this);
    act_on_press(
        box, [this, box] { box_clicked(box); }, press_keys::typed_box);
    return box;
}

QPlainTextEdit* leaver_options_dialog::make_text_box(const QString& array, int index, double left, double top,
                                                     double width, double height, unsigned int back_colour)
{
    auto* box = new QPlainTextEdit(raam);
    set_array_element(box, array, index);
    box->setGeometry(twips_rect(this, left, top, width, height));
    box->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; }").arg(bgr_colour(back_colour).name()));
    box->installEventFilter(this);
    act_on_press(
        box, [this, box] { box_clicked(box); }, press_keys::typed_box);
    return box;
}

QLabel* leaver_options_dialog::make_caption(const QString& array, int index, double left, double top,
                                            double width)
{
    QLabel* label = make_label(raam, QStringLiteral("%1_%2").arg(array).arg(index),
                               point_font(QStringLiteral("Arial"), 8.25), caption_colour);
    set_array_element(label, array, index);
    label->setGeometry(twips_rect(this, left, top, width, 285));
    return label;
}

QString leaver_options_dialog::box_text(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    return static_cast<const QPlainTextEdit*>(box)->toPlainText();
}

void leaver_options_dialog::set_box_text(QWidget* box, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else
        static_cast<QPlainTextEdit*>(box)->setPlainText(text);
}

void leaver_options_dialog::place_ok(double left, double top)
{
    ok_button->setGeometry(twips_rect(this, left, top, 375, 375));
}

void leaver_options_dialog::set_language_pairs(std::vector<std::pair<QWidget*, QWidget*>> pairs)
{
    m_language_pairs.clear();
    for (const auto& [own, other] : pairs)
        m_language_pairs.push_back({own, other});
    if (!m_saved_language) {
        m_saved_language = new QLineEdit(raam);
        m_saved_language->setObjectName(QStringLiteral("opsie_taal"));
        m_saved_language->hide();
    }
}

void leaver_options_dialog::restore_options(QLineEdit* letterhead_box)
{
    paint_backdrop(dr_shadow, raam);
    fill_letterhead_list();
    // Empty unless the file notes its language.
    if (m_saved_language)
        m_saved_language->clear();
    load_form_options(this);
    if (m_saved_language) {
        // Texts whose language the file keeps in its second boxes stand in the first ones.
        const QString noted = noted_language(m_saved_language->text());
        for (language_pair& pair : m_language_pairs) {
            const QString first =
                noted.isEmpty() ? language_of_pair(box_text(pair.own), box_text(pair.other)) : noted;
            pair.swapped = first != interface_language_letter();
            if (pair.swapped) {
                const QString text = box_text(pair.own);
                set_box_text(pair.own, box_text(pair.other));
                set_box_text(pair.other, text);
            }
        }
    }
    if (!letterhead_known(letterhead_box->text()))
        letterhead_box->clear();
}

void leaver_options_dialog::ready_for_user()
{
    keep_shown_form_options(this);
}

QString leaver_options_dialog::language_of_pair(const QString& first, const QString& second)
{
    // A file from before the language was noted, one pair at a time (pairs may have been typed
    // in different sessions): the box whose text reads as Afrikaans is the Afrikaans one. A
    // pair that tells nothing (names, codes, words of neither list) is read as the file was
    // laid out before the note, Afrikaans first, whatever language the reader's interface
    // speaks.
    return afrikaans_lead(first) - afrikaans_lead(second) < 0 ? QStringLiteral("E") : QStringLiteral("A");
}

const QWidget* leaver_options_dialog::stored_under(const QWidget* shown) const
{
    for (const language_pair& pair : m_language_pairs) {
        if (pair.swapped && shown == pair.own)
            return pair.other;
        if (pair.swapped && shown == pair.other)
            return pair.own;
    }
    return shown;
}

void leaver_options_dialog::save_options()
{
    form_options_layout layout;
    layout.stored_under = [this](const QWidget* shown) { return stored_under(shown); };
    // The file as it stands at the save decides where each language goes: a noted file keeps its
    // note and its boxes; an unnoted one is laid out Afrikaans first and noted so, each pair
    // moved only when its words say the file holds it the other way round.
    layout.arrange = [this](std::vector<saved_control>& lines) {
        if (!m_saved_language)
            return;
        const auto line_of = [&](const QWidget* box) -> saved_control* {
            for (saved_control& line : lines)
                if (line.name == control_name(box) && line.index == control_array_index(this, box))
                    return &line;
            return nullptr;
        };
        saved_control* note = line_of(m_saved_language);
        QString first = note ? noted_language(note->saved.text_or_empty()) : QString();
        const bool noted = !first.isEmpty();
        if (!noted)
            first = QStringLiteral("A");
        for (language_pair& pair : m_language_pairs) {
            saved_control* own = line_of(pair.own);
            saved_control* other = line_of(pair.other);
            const QString own_text = own ? own->saved.text_or_empty() : QString();
            const QString other_text = other ? other->saved.text_or_empty() : QString();
            if (!noted && language_of_pair(own_text, other_text) != first) {
                if (own)
                    *own = {own->name, own->index, value(other_text)};
                if (other)
                    *other = {other->name, other->index, value(own_text)};
            }
            pair.swapped = first != interface_language_letter();
        }
        if (!noted) {
            if (note)
                *note = {note->name, note->index, value(first)};
            else
                lines.push_back({control_name(m_saved_language), control_array_index(this, m_saved_language),
                                 value(first)});
        }
    };
    save_form_options(this, layout);
}

void leaver_options_dialog::letterhead_box_click(QLineEdit* letterhead_box)
{
    // Left without a pick, the box keeps the letterhead it showed rather than another
    // document's last choice.
    if (const auto picked = letterhead_chooser::choose(this, letterhead_box->text()))
        letterhead_box->setText(*picked);
}

void leaver_options_dialog::date_box_click(QLineEdit* date_box)
{
    const QString before = date_box->text();
    QString shown_text = before;
    if (shown_text.trimmed().isEmpty())
        shown_text = show_date(value(date_value{serial_of_date(today())}));
    const date_value shown = text_to_date(value(shown_text));
    const auto picked = sk0_calendar::pick_date(this, date_of_serial(shown.days));
    date_box->setText(picked ? *picked : before);
}

void leaver_options_dialog::confirm(QLineEdit* letterhead_box)
{
    letterhead_name = letterhead_box->text();
    save_options();
    hide();
}

void leaver_options_dialog::box_clicked(QWidget*)
{
}

bool leaver_options_dialog::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* box = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && box && m_capitals) {
        // Every text is typed in capitals: a to z become A to Z, every other key passes.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        if (typed.size() == 1 && typed[0] >= u'a' && typed[0] <= u'z' &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (auto* line = qobject_cast<QLineEdit*>(box)) {
                line->insert(typed.toUpper());
                return true;
            }
            if (auto* text = qobject_cast<QPlainTextEdit*>(box)) {
                text->insertPlainText(typed.toUpper());
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn && box && m_capitals &&
               (qobject_cast<QLineEdit*>(box) || qobject_cast<QPlainTextEdit*>(box))) {
        m_text_at_focus = box_text(box);
    } else if (event->type() == QEvent::FocusOut && box && m_capitals &&
               (qobject_cast<QLineEdit*>(box) || qobject_cast<QPlainTextEdit*>(box))) {
        // Only a text the user edited (pasted in small letters, say): a stored text left as it
        // was keeps its letters, as a save must keep it.
        const QString text = box_text(box);
        const QString upper = to_upper_text(text);
        if (text != m_text_at_focus && upper != text)
            set_box_text(box, upper);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tavro
