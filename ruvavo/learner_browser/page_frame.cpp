/*
 * Builds the common frame of the detail pages and fills their grids. A page makes its frame first
 * and paints the shadow later, through the pointers it was handed. For a grid, `set_grid_columns`
 * must run before `set_grid_row`, because the rows take both their cell count and their alignment
 * from the headings. Qt parents own every widget made here.
 */
#include "ruvavo/learner_browser/page_frame.h"

#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/gradient.h"

#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace tavro {

namespace {

const QColor frame_grey(0xE0, 0xE0, 0xE0);

Qt::Alignment alignment_of(char align)
{
    switch (align) {
    case '^':
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case '>':
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

QString page_caption(const QString& heading, const char* afrikaans, const char* english)
{
    return heading + QStringLiteral(" : ") +
           in_language(QString::fromUtf8(afrikaans), QString::fromUtf8(english));
}

page_frame make_page_frame(QDialog* page, const QString& frame_name, const QString& ok_name, int width,
                           int height)
{
    page->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The size is fixed before anything is laid out, since the frame's geometry below is computed
    // from the page's width and height.
    page->setFixedSize(twips_to_size(page, width, height));
    page_frame f;
    // Made before the frame, so that as the older sibling it is stacked beneath it.
    f.shadow = new QFrame(page);
    f.shadow->setObjectName(QStringLiteral("dr_shadow"));
    f.raam = new QFrame(page);
    f.raam->setObjectName(frame_name);
    f.raam->setFrameShape(QFrame::Box);
    set_back_colour(f.raam, frame_grey);
    // The frame starts 8 pixels in and is 20 smaller than the page, which leaves 12 pixels at the
    // right and bottom where the shadow can show.
    f.raam->setGeometry(8, 8, page->width() - 20, page->height() - 20);
    f.ok = make_picture_button(f.raam, ok_name, QStyle::SP_DialogOkButton);
    // At 96 dpi 375 twips are 25 pixels, so the button is 33 pixels square and sits 6 pixels from
    // the frame's edges.
    const int side = twips_to_pixels_x(page, 375) + 8;
    f.ok->setGeometry(f.raam->width() - side - 6, f.raam->height() - side - 6, side, side);
    // OK ends the page with the same result as Esc, so a caller cannot tell the two apart by the
    // dialog's result.
    QObject::connect(f.ok, &QPushButton::clicked, page, &QDialog::reject);
    return f;
}

void paint_page_shadow(const page_frame& frame)
{
    paint_backdrop(frame.shadow, frame.raam);
}

QTableWidget* make_page_grid(QWidget* parent, const QString& name)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setFont(point_font(QStringLiteral("Arial"), 8.25));
    return grid;
}

void set_grid_columns(QTableWidget* grid, const grid_column* columns, int count)
{
    // Clears the old headings as well as the cells; the caller must pass at least `count` entries
    // in `columns`.
    grid->clear();
    grid->setRowCount(0);
    grid->setColumnCount(count);
    for (int c = 0; c < count; ++c) {
        auto* heading = new QTableWidgetItem(
            in_language(QString::fromUtf8(columns[c].afrikaans), QString::fromUtf8(columns[c].english)));
        heading->setTextAlignment(alignment_of(columns[c].align));
        // Kept as a plain number for `set_grid_row`, which gives it to each cell of the column.
        heading->setData(Qt::UserRole, int(alignment_of(columns[c].align)));
        grid->setHorizontalHeaderItem(c, heading);
        grid->setColumnWidth(c, twips_to_pixels_x(grid, columns[c].width));
    }
}

void set_grid_row(QTableWidget* grid, int row, const QStringList& texts)
{
    if (grid->rowCount() <= row)
        grid->setRowCount(row + 1);
    // A short list leaves the remaining cells empty, and texts beyond the last column are ignored.
    // `setItem` takes ownership and deletes the item it replaces, so a row can be set again.
    for (int c = 0; c < grid->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(texts.value(c));
        if (const QTableWidgetItem* heading = grid->horizontalHeaderItem(c))
            item->setTextAlignment(Qt::Alignment(heading->data(Qt::UserRole).toInt()));
        grid->setItem(row, c, item);
    }
}

} // namespace tavro
