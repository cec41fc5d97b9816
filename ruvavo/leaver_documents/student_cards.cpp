#include "ruvavo/leaver_documents/student_cards.h"

#include "common/datafiles/data_file_keys.h"
#include "common/printing/begin_print_job.h"
#include "common/printing/print_grid.h"
#include "common/printing/print_progress.h"
#include "common/printing/print_rule.h"
#include "common/printing/print_state.h"
#include "common/records/family_file.h"
#include "common/records/family_lookups.h"
#include "common/records/learner_identity.h"
#include "common/records/learner_photos.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/id_numbers.h"
#include "common/services/school_pictures.h"
#include "platform/dialogs.h"
#include "platform/printer/printer.h"
#include "platform/value.h"
#include "ruvavo/learner_printouts/learner_data_loaders.h"
#include "ruvavo/learner_printouts/learner_heading.h"
#include "ruvavo/learner_printouts/print_form_store.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "ruvavo/leaver_documents/card_layout_window.h"
#include "ruvavo/leaver_documents/leaver_drivers.h"
#include "ruvavo/leaver_documents/leaver_options_dialog.h"
#include "ruvavo/leaver_documents/student_card_layout.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>

namespace tavro {

namespace {

// What a card job reads once a driver call.
struct card_job {
    sk125_d1_prg& form;
    card_layout_window& layout;
    card_font_rows fonts;
    card_measures m;
    // Listed once a job: finding a photo by its name alone lists the whole folder.
    learner_photo_folder photos;
    // Every card looks up its family: the file is read once a job.
    family_block_reader families;
};

std::int32_t colour_number(QRgb rgb)
{
    return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
}

void clear_cells(report_grid& grid, int rows)
{
    grid.set_rows(rows);
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c)
            grid.cell(r, c) = grid_cell{};
    grid.set_tag(QString());
}

void put_line(const card_job& job, int row, const QString& text, int font_row)
{
    grid_cell& cell = job.form.store.druk_grid[2].cell(row, 0);
    cell.text = text;
    const card_font& f = job.fonts.at(static_cast<std::size_t>(font_row));
    cell.font = f.font;
    cell.fore_colour = colour_number(f.colour);
}

struct parent_details {
    QString name_line;
    QString cell_1;
    QString cell_2;
};

// The family is looked up for its cell numbers only when the card prints one of them.
parent_details parent_of(card_job& job, const leaver_learner& l, bool cells)
{
    parent_details p;
    const QString title = l.field("PD_O_TITEL").trimmed();
    const QString initials = l.field("PD_O_VRLTR").trimmed();
    const QString surname = l.field("PD_O_VAN").trimmed();
    p.name_line = title + u' ' + initials + u' ' + surname;
    if (!cells)
        return p;
    const QString key = family_key(surname, initials, title);
    if (key.isEmpty() || !job.families.read_by_key(key))
        return p;
    const family_record& f = keys::GSN.record;
    p.cell_1 = format_phone_number(value(trimmed_field_text(f.parent1_cell_phone)));
    p.cell_2 = format_phone_number(value(trimmed_field_text(f.parent2_cell_phone)));
    if (!p.cell_1.isEmpty())
        p.cell_1 += QStringLiteral(" (1)");
    if (!p.cell_2.isEmpty())
        p.cell_2 += QStringLiteral(" (2)");
    if (p.cell_1.isEmpty())
        p.cell_1 = p.cell_2;
    return p;
}

void fill_card(card_job& job, const leaver_learner& l)
{
    print_form_store& s = job.form.store;
    const card_layout_window& w = job.layout;
    report_grid& header = s.druk_grid[0];
    report_grid& photo = s.druk_grid[1];
    clear_cells(header, 1);
    clear_cells(photo, 1);
    clear_cells(s.druk_grid[2], 11);

    // A photo that cannot be read costs the card its photo only.
    const QImage picture =
        document_photo([&job] { return job.photos.photo(single_text(current_learner_number).trimmed()); });

    const QString names = l.field("PD_NAME").trimmed();
    QString name_part = names + u' ';
    if (w.leerder_name[0]->isChecked())
        name_part = names;
    else if (w.leerder_name[1]->isChecked())
        name_part = names.section(u' ', 0, 0);
    else if (w.leerder_name[2]->isChecked())
        name_part = l.field("PX_NOEMNM").trimmed();
    const QString name_line = name_part + u' ' + l.field("PD_VAN").trimmed();
    job.form.admin_titel->setText(name_line);

    if (!school_pictures.skl_wapen.isNull())
        header.cell(0, 0).picture = school_pictures.skl_wapen;
    header.cell(0, 1).text = school_name.trimmed();
    put_line(job, 0, name_line.trimmed(), 0);
    photo.cell(0, 0).picture = picture;

    if (w.ticked(4))
        put_line(job, 2,
                 working_grade.trimmed() + u'/' + l.field("PD_KLAS").trimmed() + QStringLiteral(" (") +
                     working_year + u')',
                 4);
    QString numbers;
    int number_font = 0;
    if (w.ticked(1))
        numbers += single_text(current_learner_number).trimmed() + QStringLiteral("  "), number_font = 1;
    if (w.ticked(2))
        numbers += learner_id_number(job.form.ppl_dta) + QStringLiteral("  "), number_font = 2;
    if (w.ticked(3))
        numbers += field_text(l.field_value("PX_EKS_NR")), number_font = 3;
    if (!numbers.trimmed().isEmpty())
        put_line(job, 4, numbers, number_font);
    // Each line is read only when the layout prints it.
    if (w.ticked(6))
        put_line(job, 5, format_phone_number(value(l.field("PX_SEL_NR").trimmed())), 6);
    if (w.ticked(7))
        put_line(job, 5, l.field("PD_S_NR").trimmed(), 7);
    if (w.ticked(11))
        put_line(job, 5, l.field("PD_SPAN").trimmed(), 13);

    int last_row = 5;
    if (w.ticked(10)) {
        load_learner_subject_codes(s);
        for (int line = 0; line < 3; ++line) {
            const QStringList codes = s.ppl_vakke.mid(line * 6, 6);
            if (codes.isEmpty())
                break;
            put_line(job, 7 + line, codes.join(QStringLiteral(", ")), 10);
            last_row = 7 + line;
        }
    }
    const int parent_row = std::min(last_row + 2, 10);
    const bool cells = w.dr_ouer_1->isChecked() || w.dr_ouer_2->isChecked();
    if (!w.ticked(8) && !cells)
        return;
    const parent_details parent = parent_of(job, l, cells);
    if (w.ticked(8))
        put_line(job, parent_row, parent.name_line, 8);
    if (w.dr_ouer_1->isChecked())
        put_line(job, parent_row, parent.cell_1, 11);
    if (w.dr_ouer_2->isChecked())
        put_line(job, parent_row, parent.cell_2, 12);
}

void print_table_at(report_grid& grid, double x, double top)
{
    printer& p = current_printer();
    p.set_scale(scale_mode::twips);
    p.set_current_y(top);
    grid_print_options options;
    options.left_margin = x;
    options.no_frame = true;
    options.no_rules = true;
    options.no_cell_margin = true;
    options.no_page_break = true;
    print_grid(grid, options);
}

void place_card(const card_job& job)
{
    card_sheet& sheet = current_card_sheet();
    const card_measures& m = job.m;
    print_form_store& s = job.form.store;
    ++sheet.card_in_row;
    if (sheet.card_in_row == 1)
        ++sheet.rows_on_sheet;
    const double x = m.left_margin + (sheet.card_in_row - 1) * (m.card_width + m.column_gap);
    if (sheet.card_in_row == 1)
        sheet.card_top += m.card_height + m.row_gap;
    if (sheet.first_row_pending)
        sheet.card_top = m.top_margin;
    print_table_at(s.druk_grid[0], x + 30, sheet.card_top);
    const double body_top = sheet.card_top + s.druk_grid[0].row_height(0) + 120;
    print_table_at(s.druk_grid[1], x, body_top);
    // Blank lines take no room: the filled ones follow each other from the top.
    report_grid text = s.druk_grid[2];
    for (int row = text.rows() - 1; row >= 0; --row)
        if (text.text(row, 0).trimmed().isEmpty())
            text.remove_item(row);
    print_table_at(text, x + s.druk_grid[1].col_width(0), body_top);
    if (job.layout.ticked(9)) {
        printer& p = current_printer();
        p.set_scale(scale_mode::twips);
        print_rule(x, sheet.card_top, x + m.card_width, sheet.card_top + m.card_height);
    }
    sheet.first_row_pending = false;
}

void break_sheet(const sk125_d1_prg& form)
{
    card_sheet& sheet = current_card_sheet();
    const double across = leading_number(form.etiket_data[1]);
    const double down = leading_number(form.etiket_data[2]);
    if (across == sheet.card_in_row && down == sheet.rows_on_sheet) {
        if (!export_to_excel)
            current_printer().new_page();
        sheet.rows_on_sheet = 0;
        sheet.first_row_pending = true;
    }
    if (across == sheet.card_in_row)
        sheet.card_in_row = 0;
}

// The dispatcher's check before a card job: the layout read afresh, a layout never set opens
// the window, and one that cannot print says which value is wrong.
bool card_layout_ready(sk125_d1_prg& form)
{
    // The layout the window shows when it was just confirmed for this job; else the file's.
    if (loaded_options_slot<card_layout_window>())
        form.etiket_data = student_card_layout(form).measures();
    else
        read_card_layout_file(form.etiket_data);
    current_card_sheet() = card_sheet{};
    if (leading_number(form.etiket_data[1]) == 0)
        return false;
    QString problem = card_layout_problem(form.etiket_data);
    // A layout taller or wider than the page prints cut cards: said before the first prints.
    if (problem.isEmpty() && !export_to_excel) {
        printer& p = current_printer();
        const page_geometry page =
            p.orientation() == page_orientation::portrait ? p.geometry() : p.geometry().turned();
        problem = card_layout_overflow(form.etiket_data, page.printable_width, page.printable_height);
    }
    if (problem.isEmpty())
        return true;
    // The message sends the user to the layout window's fields: nothing may cover them.
    hide_print_progress();
    message_box(problem, dialog_buttons::ok, dialog_icon::exclamation);
    return false;
}

} // namespace

card_sheet& current_card_sheet()
{
    static card_sheet sheet;
    return sheet;
}

card_layout_window& student_card_layout(sk125_d1_prg& form)
{
    unload_options_of_another<card_layout_window>(form);
    QPointer<card_layout_window>& slot = loaded_options_slot<card_layout_window>();
    if (!slot) {
        // The window opens on the school's layout: what prints unless the user changes it.
        read_card_layout_file(form.etiket_data);
        slot = new card_layout_window();
        slot->Form_Load(form.etiket_data);
    }
    note_options_filled_for(*slot, form);
    return *slot;
}

void print_student_cards(sk125_d1_prg& form, const QString& class_line)
{
    // Every measure is the window's: the cards print as it shows them.
    card_layout_window& layout = student_card_layout(form);
    form.etiket_data = layout.measures();
    card_job job{form,
                 layout,
                 read_card_fonts(),
                 card_measures_of(form.etiket_data),
                 learner_photo_folder(),
                 family_block_reader()};
    begin_print_job();
    current_printer().set_current_y(0);
    set_up_card_tables(form.store, job.m);
    const bool language = document_language_afrikaans;
    form.walk_selected_learners(class_line, [&] {
        leaver_learner learner{form, document_language_afrikaans};
        fill_card(job, learner);
        place_card(job);
        break_sheet(form);
    });
    // Cards carry no fixed texts: the walk's language does not stay behind.
    document_language_afrikaans = language;
}

void install_student_cards()
{
    show_student_card_layout = [](sk125_d1_prg& form) {
        // Loaded, the window keeps what the user confirmed until the job ends; loaded anew, it
        // shows the file's layout.
        card_layout_window& window = student_card_layout(form);
        window.exec();
        form.etiket_data = window.measures();
    };
    student_card_layout_ready = card_layout_ready;
    report_road& cards = report_roads()[1];
    cards.driver = print_student_cards;
    cards.unload_options = [](sk125_d1_prg&) { unload_options<card_layout_window>(); };
    install_learner_print_form({1});
}

} // namespace tavro
