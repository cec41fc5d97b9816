/*
 * Shows a dialog with a sorted, one-column list of families that can be searched by part of a
 * name, and reads the lines for it from the family file. The two halves are separate:
 * read_family_lines returns the lines, and the owner passes them on to add_family after calling
 * prepare_family_list. The dialog is hidden and not closed when the user is done, so its rows and
 * selection last until the next use.
 */
#include "ruvavo/learner_admin/sk125_tag_gesinne.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/press_roads.h"
#include "common/windows/window_look.h"
#include "platform/dialogs.h"
#include "platform/record_layout.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace tavro {

// OK, exit and a double click on a row all lead to choose, so the dialog itself does not tell them
// apart.
sk125_tag_gesinne::sk125_tag_gesinne(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("sk125_tag_gesinne"));
    setWindowTitle(QStringLiteral("GESINNE"));
    setFixedSize(twips_to_size(this, 5445, 7935));
    gesinne_tag = new QTreeWidget(this);
    gesinne_tag->setObjectName(QStringLiteral("gesinne_tag"));
    gesinne_tag->setGeometry(twips_rect(this, 240, 240, 4935, 7095));
    gesinne_tag->setRootIsDecorated(false);
    gesinne_tag->setSelectionMode(QAbstractItemView::SingleSelection);
    gesinne_tag->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const auto button = [this](const char* name, QStyle::StandardPixmap picture, double left) {
        QPushButton* b = make_picture_button(this, QLatin1String(name), picture);
        b->setGeometry(twips_rect(this, left, 7440, 375, 375));
        return b;
    };
    soek_gesin = button("soek_gesin", QStyle::SP_FileDialogContentsView, 360);
    tag_ok = button("tag_ok", QStyle::SP_DialogOkButton, 4200);
    tag_exit = button("tag_exit", QStyle::SP_DialogCloseButton, 4680);
    connect(soek_gesin, &QPushButton::clicked, this, &sk125_tag_gesinne::soek_gesin_Click);
    connect(tag_ok, &QPushButton::clicked, this, &sk125_tag_gesinne::choose);
    connect(tag_exit, &QPushButton::clicked, this, &sk125_tag_gesinne::choose);
    act_on_entry(
        gesinne_tag, [this](const QModelIndex&) { choose(); }, entry_press::double_click);
    Form_Load();
}

void sk125_tag_gesinne::Form_Load()
{
    setWindowTitle(in_language(QStringLiteral("SELEKTEER GESINNE"), QStringLiteral("SELECT FAMILIES")));
    gesinne_tag->setToolTip(in_language(QStringLiteral(" Dubbelklik om te selekteer "),
                                        QStringLiteral(" Double click to select ")));
}

// Has to run before the first add_family, since it empties the list and sets up its single column.
void sk125_tag_gesinne::prepare_family_list()
{
    gesinne_tag->setSortingEnabled(false);
    gesinne_tag->clear();
    gesinne_tag->setFont(point_font(QStringLiteral("Arial"), 9));
    gesinne_tag->setColumnCount(1);
    gesinne_tag->setHeaderLabels({in_language(QStringLiteral("GESIN"), QStringLiteral("FAMILY"))});
    gesinne_tag->setColumnWidth(0, twips_to_pixels_x(this, 4700));
    gesinne_tag->sortItems(0, Qt::AscendingOrder);
    // Sorting is off while the list is cleared and set up, and on again before rows arrive, so the
    // tree itself puts new rows in order.
    gesinne_tag->setSortingEnabled(true);
    gesinne_tag->header()->setSortIndicator(0, Qt::AscendingOrder);
    act_on_heading(gesinne_tag->header());
}

void sk125_tag_gesinne::add_family(const QString& line)
{
    // The tree owns the row and deletes it on the next clear.
    new QTreeWidgetItem(gesinne_tag, {line});
}

void sk125_tag_gesinne::choose()
{
    hide();
}

// Looks for the text anywhere in a line, so a match can also lie after the first comma. Cancelling
// or entering only blanks clears the remembered text, and the next search box opens empty.
void sk125_tag_gesinne::soek_gesin_Click()
{
    const std::optional<QString> answer =
        input_box(in_language(QStringLiteral("SOEK : VAN (of GEDEELTE)"), QStringLiteral("SEARCH : SURNAME (or PART of)")),
                  QString(), last_search_text);
    // The comparison below is case-sensitive, so the text is put in capitals to match lines
    // written in capitals: " ab " becomes "AB" here and in the trim below.
    last_search_text = answer.value_or(QString()).toUpper();
    if (last_search_text.trimmed().isEmpty())
        return;
    last_search_text = last_search_text.trimmed();
    // The rows are whole lines without sub-items: the search looks in the line itself.
    for (int i = 0; i < gesinne_tag->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = gesinne_tag->topLevelItem(i);
        if (!row->text(0).isEmpty() && row->text(0).contains(last_search_text, Qt::CaseSensitive)) {
            gesinne_tag->setCurrentItem(row);
            gesinne_tag->scrollToItem(row);
        }
    }
    gesinne_tag->setFocus();
}

// Returns one line per record in file order, or an empty list when the file could not be opened. A
// failed read ends the loop, and the lines read up to then are still returned.
QStringList read_family_lines()
{
    QStringList lines;
    open_data_files(QStringLiteral("GSNPPL"), family_data_path);
    auto& file = keys::GSNPPL;
    if (!file.is_open())
        return lines;
    file.recount();
    // Records are numbered from 1, so the last one is record_count itself.
    for (int n = 1; n <= file.record_count; ++n) {
        // Emptied before each read so that nothing of the previous record can remain in the
        // buffer.
        file.clear_buffer();
        if (!file.read(n))
            break;
        const char* bytes = file.record.bytes.data();
        // The line is built from three fixed fields: bytes 0 to 29, 30 to 34 and 35 to 39. Each is
        // trimmed by itself, and a blank field still leaves its comma.
        lines << trim_blanks(decode_fixed_text(bytes, 30)) + QStringLiteral(", ") +
                     trim_blanks(decode_fixed_text(bytes + 30, 5)) + QStringLiteral(", ") +
                     trim_blanks(decode_fixed_text(bytes + 35, 5));
    }
    // Closes this file alone, because the caller has other data files open at this point.
    close_data_file(file.file_number);
    return lines;
}

} // namespace tavro
