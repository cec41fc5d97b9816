#include "common/printing/class_selection.h"
#include "common/printing/end_report.h"
#include "common/printing/kies_drukker.h"
#include "common/printing/print_progress.h"
#include "common/printing/print_state.h"
#include "common/printing/sk1_merk_leerders.h"
#include "common/records/family_file.h"
#include "common/records/learner_list.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"
#include "common/windows/check_list_box.h"
#include "common/windows/keyboard_focus.h"
#include "common/windows/report_list_model.h"
#include "platform/dbase/dbase_table.h"
#include "platform/printer/printer.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/truncation.h"
#include "platform/value.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTreeView>

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

namespace tavro {

namespace {

QString learner_field(const dbase_table& t, const char* name)
{
    return field_text(t.field(QLatin1String(name)));
}

// Whether the status filter leaves out a learner with this active mark.
bool status_excludes(const QString& filter, const QString& active_mark)
{
    const QString mark = active_mark.trimmed();
    if (filter == u"A")
        return mark == u"*";
    if (filter == u"?")
        return mark.isEmpty();
    return false;
}

bool status_ticks(const QString& filter, const QString& active_mark)
{
    const QString mark = active_mark.trimmed();
    if (filter == u"A")
        return mark.isEmpty();
    if (filter == u"?")
        return !mark.isEmpty();
    return true;
}

// The class lines a run goes through: the classes chosen, or the whole grade once.
QStringList run_lines(const QStringList& class_lines)
{
    return class_lines.isEmpty() ? QStringList{QString()} : class_lines;
}

void move_to_learner(dbase_table& t, int forward)
{
    // From the row the walk stands on: one read a learner instead of the first row's and its own.
    const int at = t.absolute_position();
    if (at >= 0) {
        t.move(forward - at);
        return;
    }
    t.move_first();
    if (forward > 0)
        t.move(forward);
}

} // namespace

std::function<void(sk125_d1_prg& form)> show_student_card_layout;
std::function<bool(sk125_d1_prg& form)> student_card_layout_ready;

std::array<report_road, 8>& report_roads()
{
    // Kinds 1, 3 and 7 end without the closing brand line.
    static std::array<report_road, 8> roads = [] {
        std::array<report_road, 8> r{};
        for (int kind : {1, 3, 7})
            r[static_cast<std::size_t>(kind)].closing_brand_line = false;
        return r;
    }();
    return roads;
}

void sk125_d1_prg::fill_selection(int index)
{
    const int from = truncate_to<int>(leading_number(ppl_data[3]->text()));
    const int to = truncate_to<int>(leading_number(ppl_data[4]->text()));
    const bool pre_tick = index == 0 || from == to;
    using entry = sk1_merk_leerders::listed_learner;
    const report_list_model* model = report_list_of(ppl_grid);
    dbase_table& t = learners();
    // The grid's rows in the range, each with its learner's row in the table (from 0).
    struct wanted {
        int row;
        std::size_t grid_order;
    };
    std::vector<wanted> rows;
    for (int r = std::max(from, 1); r <= to && r <= model->rowCount(); ++r) {
        // A position below 1 moves before the first row, as any below 1 did.
        const int p = std::max(truncate_to<int>(leading_number(model->text(r - 1, 0))), 0);
        rows.push_back({p - 1, rows.size()});
    }
    // The rows are read in the table's order, the next few from the walk's read-ahead, not one
    // read a learner in the grid's order; the entries keep the grid's order.
    std::stable_sort(rows.begin(), rows.end(), [](const wanted& a, const wanted& b) { return a.row < b.row; });
    constexpr int stepped = 64;
    std::vector<std::optional<entry>> found(rows.size());
    for (const wanted& w : rows) {
        const int at = t.absolute_position();
        if (at >= 0 && w.row > at && w.row - at <= stepped) {
            while (!t.eof() && t.absolute_position() < w.row)
                t.move_next();
        } else {
            move_to_learner(t, w.row);
        }
        if (t.eof())
            continue;
        const QString mark = learner_field(t, "pd_aktief");
        if (status_excludes(learner_status_filter, mark))
            continue;
        found[w.grid_order] = entry{learner_field(t, "pd_van").trimmed() + QStringLiteral(", ") +
                                        learner_field(t, "pd_name").trimmed() + QStringLiteral(" (") +
                                        learner_field(t, "pd_t_nr").trimmed() + u')',
                                    w.row, pre_tick && status_ticks(learner_status_filter, mark)};
    }
    // In the grid's order: the list sorts them, and the drivers meet the learners in its order.
    std::vector<entry> entries;
    for (std::optional<entry>& e : found)
        if (e)
            entries.push_back(std::move(*e));
    sk1_merk_leerders::list_learners(std::move(entries));
}

void sk125_d1_prg::sk_ok_Click(int index)
{
    fill_selection(index);
    const int from = truncate_to<int>(leading_number(ppl_data[3]->text()));
    const int to = truncate_to<int>(leading_number(ppl_data[4]->text()));
    if (index == 1 && from != to) {
        // Only a close from outside (the idle lock) ends the ticking without OK.
        if (!sk1_merk_leerders::choose_learners(this))
            return;
    }
    take_ticked_learners();
    // The ticking has no cancel (Esc is its OK): with no learner chosen the run stops as a
    // cancel would, before the options and the printer.
    if (!has_learners_to_print())
        return;
    repaint();
    const int kind = static_cast<int>(form_report_kind);
    if (kind == 3) {
        show_panel_in_front(dv_raam);
        return;
    }
    if (kind < 1 || kind > 7)
        return;
    if (kind == 1) {
        if (show_student_card_layout)
            show_student_card_layout(*this);
    } else if (const auto& show = report_roads()[static_cast<std::size_t>(kind)].show_options) {
        show(*this);
    }
    print_admin_documents();
}

void sk125_d1_prg::take_ticked_learners()
{
    m_chosen_learners.clear();
    const check_list_box* list = sk1_merk_leerders::form()->ppl_lys;
    for (int row = 0; row < list->count(); ++row) {
        if (list->ticked(row))
            m_chosen_learners.append({list->item(row)->text(), list->item(row)->data(Qt::UserRole).toInt()});
    }
}

bool sk125_d1_prg::has_learners_to_print()
{
    QStringList filters;
    {
        const keep_values keep(class_filter, class_filter_text);
        for (const QString& line : run_lines(m_class_lines)) {
            apply_class_line(line);
            filters << class_filter;
        }
    }
    // The walk stops at the first learner the run meets: it is asked before every run, and a
    // run of the whole grade meets its first learner.
    dbase_table& t = learners();
    for (const chosen_learner& chosen : std::as_const(m_chosen_learners)) {
        move_to_learner(t, chosen.position);
        if (!t.eof() && !status_excludes(learner_status_filter, learner_field(t, "pd_aktief")) &&
            run_meets_a_learner({learner_field(t, "pd_klas")}, filters))
            return true;
    }
    return false;
}

bool sk125_d1_prg::read_student_card_layout()
{
    if (student_card_layout_ready)
        return student_card_layout_ready(*this);
    // Read from the program folder, whatever the current folder is.
    if (const auto bytes = read_file(join_suite_path(program_folder, QStringLiteral("studentcard.frm")))) {
        settings_reader reader(*bytes);
        for (std::size_t i = 1; i <= 8 && !reader.at_end(); ++i)
            etiket_data[i] = reader.next_text();
    }
    return leading_number(etiket_data[1]) != 0;
}

void sk125_d1_prg::print_admin_documents()
{
    const int kind = static_cast<int>(form_report_kind);
    if (kind < 1 || kind > 7)
        return;
    // The printer choice and the job's file name the report chosen for this form and the classes
    // the job holds; each document then heads its own pages.
    report_heading = heading_for_classes(form_report_title, m_class_lines);
    if (!has_learners_to_print() || !choose_printer())
        return;
    name_print_job(report_heading);
    print_job_state[0] = -1;
    if (kind == 1 && !read_student_card_layout()) {
        // Nothing may reach the printer or a workbook from the job the choice began, and its
        // progress window leaves the layout window's fields in view.
        abandon_report();
        if (show_student_card_layout)
            show_student_card_layout(*this);
        return;
    }
    const report_road& road = report_roads()[static_cast<std::size_t>(kind)];
    // Each class line sets the class filter and each learner its family; the run puts back what
    // the user had.
    const keep_values keep(class_filter, class_filter_text, current_family_record_number);
    m_failed_learners.clear();
    m_run_notes.clear();
    store.files.begin_run();
    if (road.driver) {
        for (const QString& line : run_lines(m_class_lines))
            road.driver(*this, line);
    }
    // Documents printed without a file they read are not whole: the run is not called complete.
    if (const QString unread = store.files.unread().note(); !unread.isEmpty())
        m_failed_learners.append(unread);
    end_report(false, road.closing_brand_line, m_failed_learners, m_run_notes);
    if (road.unload_options)
        road.unload_options(*this);
    admin_titel->clear();
}

namespace {

// The form whose selection walk runs.
sk125_d1_prg* walking_form = nullptr;

} // namespace

void sk125_d1_prg::note_walked_learner(const QString& reason)
{
    if (!walking_form)
        return;
    const QString note = walking_form->m_walked_learner + QStringLiteral(": ") + reason;
    if (!walking_form->m_run_notes.contains(note))
        walking_form->m_run_notes.append(note);
}

void sk125_d1_prg::walk_selected_learners(const QString& class_line,
                                          const std::function<void()>& print_learner)
{
    walking_form = this;
    const auto walk_ends = qScopeGuard([] { walking_form = nullptr; });
    // Each learner walked is current while its pages print; the user's choice comes back after.
    const keep_values keep(current_learner_number, document_language_afrikaans);
    apply_class_line(class_line);
    const QString wanted_class = class_filter.trimmed();
    dbase_table& t = learners();
    // Taken whole: a message on the way lets events run, and the run prints what was chosen.
    const QList<chosen_learner> chosen_learners = m_chosen_learners;
    for (const chosen_learner& chosen : chosen_learners) {
        move_to_learner(t, chosen.position);
        if (t.eof())
            continue;
        if (status_excludes(learner_status_filter, learner_field(t, "pd_aktief")))
            continue;
        if (!wanted_class.isEmpty() && wanted_class != learner_field(t, "pd_klas").trimmed())
            continue;
        current_learner_number = static_cast<float>(leading_number(learner_field(t, "pd_t_nr")));
        const QString language = learner_field(t, "PD_TAAL").trimmed();
        if (language == u"A")
            document_language_afrikaans = true;
        else if (language == u"E")
            document_language_afrikaans = false;
        m_walked_learner = chosen.text;
        try {
            print_learner();
        } catch (const std::exception& e) {
            m_failed_learners.append(m_walked_learner + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
    }
}

} // namespace tavro
