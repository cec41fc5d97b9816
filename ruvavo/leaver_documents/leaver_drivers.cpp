/*
 * Joins the leaver documents, report kinds 4 to 7, to the learner print form.
 * install_leaver_documents gives each kind a body that prints one learner, and a road with its
 * driver and options dialog. The form calls the driver once for each class line; the driver hands
 * its kind's leaver_document to run_leaver_driver, which lets the form walk the ticked learners
 * and, for each, settles the language, looks up the family if the kind needs it and runs the body.
 * Bodies read the learner table's current row, so they work only inside that walk.
 */
#include "ruvavo/leaver_documents/leaver_drivers.h"

#include "common/records/family_file.h"
#include "common/records/family_lookups.h"
#include "common/records/learner_identity.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/records/learner_state.h"
#include "common/windows/loaded_dialog.h"
#include "platform/dbase/dbase_table.h"
#include "ruvavo/learner_printouts/print_form_store.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "ruvavo/leaver_documents/items_request.h"
#include "ruvavo/leaver_documents/reference_letter.h"
#include "ruvavo/leaver_documents/release_form.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie4.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie5.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie6.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie7.h"
#include "ruvavo/leaver_documents/student_cards.h"
#include "ruvavo/leaver_documents/transfer_card.h"

#include <QLabel>

#include <array>

namespace tavro {

namespace {

QString learner_text(const dbase_table& t, const char* name)
{
    return field_text(t.field(QLatin1String(name)));
}

} // namespace

// Looks the field up on the table's current row, so the same call gives another learner's value
// once the walk moves on. A field the table does not have reads as empty text.
value leaver_learner::field_value(const char* name) const
{
    const dbase_table& t = form.learners();
    const int index = t.field_index(QLatin1String(name));
    return index < 0 ? value(QString()) : t.field(index);
}

QString leaver_learner::field(const char* name) const
{
    return field_text(field_value(name));
}

void leaver_learner::show_in_title() const
{
    form.admin_titel->setText(field("pd_van") + u' ' + field("pd_name") + u' ' + field("pd_t_nr"));
}

// The grade comes from working_grade, not from the learner's row: grade 12 with class A gives
// "12/A". Callers print the rows in this order.
QList<detail_row> learner_details(const leaver_learner& l, bool afrikaans)
{
    const auto label = [afrikaans](const char* a, const char* e) {
        return QString::fromUtf8(afrikaans ? a : e);
    };
    return {
        {label("LEERDER VAN & NAME", "LEARNER SURNAME & NAMES"),
         l.field("pd_van").trimmed() + QStringLiteral(", ") + l.field("pd_name").trimmed()},
        {label("ID-NOMMER", "ID NUMBER"), learner_id_number(l.form.ppl_dta)},
        {label("TOELATINGSNOMMER & -DATUM", "ADMISSION NUMBER & DATE"),
         l.field("pd_t_nr").trimmed() + QStringLiteral("  ") + show_date(l.field_value("PD_T_DATUM"))},
        {label("GRAAD/KLAS", "GRADE/CLASS"), working_grade + u'/' + l.field("PD_KLAS").trimmed()},
        {label("JARE IN GRAAD", "YEARS IN GRADE"), l.field("PD_JRE_ST").trimmed()},
    };
}

// Returns a reference into a table built at the first call, which is how the install can add the
// bodies later. Kinds 0 to 3 hold defaults; a kind outside 0 to 7 makes at() throw.
leaver_document& leaver_document_of(int kind)
{
    static std::array<leaver_document, 8> documents = [] {
        std::array<leaver_document, 8> d{};
        d[4] = {leaver_language_rule::learner_field, false, false, false, {}};
        d[5] = {leaver_language_rule::against_interface, true, true, true, {}};
        d[6] = {leaver_language_rule::learner_field, true, false, false, {}};
        d[7] = {leaver_language_rule::learner_field, false, false, false, {}};
        return d;
    }();
    return documents.at(static_cast<std::size_t>(kind));
}

// One leaver_learner serves the whole class line; the walk moves the table under it, and the
// callback renews its language match before the body runs.
void run_leaver_driver(sk125_d1_prg& form, const QString& class_line, const leaver_document& document)
{
    leaver_learner learner{form, document_language_afrikaans};
    if (document.records_grid_row_height) {
        // The grid is working storage that the blocks before may have left without rows; its
        // rows then keep the default height.
        const report_grid& grid = form.store.druk_grid[0];
        learner.print_grid_row_height =
            grid.rows() > 0 ? grid.row_height(0) : report_grid::default_row_height;
    }
    form.walk_selected_learners(class_line, [&form, &document, &learner] {
        const dbase_table& t = form.learners();
        const QString language = learner_text(t, "PD_TAAL");
        if (document.language == leaver_language_rule::against_interface) {
            // Any code but "A" or "E" counts as the language the interface is not in. With an
            // Afrikaans interface a blank code gives an English document, with an English one an
            // Afrikaans document, and both times the learner does not match the interface.
            document_language_afrikaans = ui_language_afrikaans ? language == u"A" : language != u"E";
            learner.learner_in_ui_language = ui_language_afrikaans ? language == u"A" : language == u"E";
        } else if (language == u"A" || language == u"E") {
            // The walk has set the document's language; only the interface match is left.
            learner.learner_in_ui_language = (language == u"A") == ui_language_afrikaans;
        }
        if (document.looks_up_family) {
            const QString key =
                family_key(learner_text(t, "pd_o_van").trimmed(), learner_text(t, "pd_o_vrltr").trimmed(),
                           learner_text(t, "pd_o_titel").trimmed());
            // A learner without any of the three key parts has no family to look for.
            if (!key.trimmed().isEmpty())
                family_record_index(QStringLiteral("H"), key, true);
        }
        // Calling an empty std::function throws, so a kind whose body is not installed walks its
        // learners without printing.
        if (document.body)
            document.body(learner);
    });
}

// Has to run before the form can print these kinds. The lambdas capture nothing and ask for the
// options dialog at each call, so none of them holds on to a dialog that unload_options has
// removed.
void install_leaver_documents()
{
    leaver_document_of(4).body = [](leaver_learner& learner) {
        print_reference_letter(learner, reference_letter_options());
    };
    report_road& reference = report_roads()[4];
    reference.driver = print_references;
    reference.show_options = [](sk125_d1_prg& form) { loaded_options_for<sk125_d1_opsie4>(form).exec(); };
    reference.unload_options = [](sk125_d1_prg&) { unload_options<sk125_d1_opsie4>(); };

    leaver_document_of(5).body = [](leaver_learner& learner) {
        print_transfer_card(learner, transfer_card_options());
    };
    report_road& transfer = report_roads()[5];
    transfer.driver = print_transfer_cards;
    transfer.show_options = [](sk125_d1_prg& form) { loaded_options_for<sk125_d1_opsie5>(form).exec(); };
    transfer.unload_options = [](sk125_d1_prg&) { unload_options<sk125_d1_opsie5>(); };
    leaver_document_of(6).body = [](leaver_learner& learner) {
        print_items_request(learner, items_request_options());
    };
    report_road& request = report_roads()[6];
    request.driver = print_items_requests;
    request.show_options = [](sk125_d1_prg& form) { loaded_options_for<sk125_d1_opsie6>(form).exec(); };
    request.unload_options = [](sk125_d1_prg&) { unload_options<sk125_d1_opsie6>(); };

    leaver_document_of(7).body = [](leaver_learner& learner) {
        print_release_form(learner, release_form_options());
    };
    report_road& release = report_roads()[7];
    release.driver = print_release_forms;
    release.show_options = [](sk125_d1_prg& form) { loaded_options_for<sk125_d1_opsie7>(form).exec(); };
    release.unload_options = [](sk125_d1_prg&) { unload_options<sk125_d1_opsie7>(); };

    // Comes after the roads are filled, so the form is put behind kinds that already have a
    // driver. The student cards are installed by their own function.
    install_learner_print_form({4, 5, 6, 7});
    install_student_cards();
}

// This and the three drivers below only tie a kind's number to the shared walk, giving it the
// signature a road's driver needs. The number must match the road it is registered on.
void print_references(sk125_d1_prg& form, const QString& class_line)
{
    run_leaver_driver(form, class_line, leaver_document_of(4));
}

void print_transfer_cards(sk125_d1_prg& form, const QString& class_line)
{
    run_leaver_driver(form, class_line, leaver_document_of(5));
}

void print_items_requests(sk125_d1_prg& form, const QString& class_line)
{
    run_leaver_driver(form, class_line, leaver_document_of(6));
}

void print_release_forms(sk125_d1_prg& form, const QString& class_line)
{
    run_leaver_driver(form, class_line, leaver_document_of(7));
}

} // namespace tavro
