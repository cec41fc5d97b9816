#include "ruvavo/leaver_documents/letterhead_chooser.h"

#include "common/printing/letterhead_settings.h"
#include "common/printing/print_rich_text.h"
#include "common/services/language.h"
#include "common/services/public_arrays.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"

#include <QListWidget>
#include <QPushButton>

namespace tavro {

namespace {

// The row of the layout a name stands for: the one of that name, else the first whose name
// begins with it, as the letterhead is printed; -1 for none.
int row_in_use(const QStringList& names, const QString& in_use)
{
    const QString name = in_use.trimmed();
    if (name.isEmpty())
        return -1;
    for (int row = 0; row < names.size(); ++row)
        if (names[row].trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return row;
    for (int row = 0; row < names.size(); ++row)
        if (names[row].startsWith(name, Qt::CaseInsensitive))
            return row;
    return -1;
}

} // namespace

letterhead_chooser::letterhead_chooser(QWidget* owner, const QString& in_use)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("letterhead_chooser"));
    setWindowTitle(in_language(QStringLiteral("KIES BRIEFHOOF"), QStringLiteral("SELECT LETTERHEAD")));
    setFixedSize(twips_to_size(this, 4335, 3480));
    briefhoof_keuse = new QListWidget(this);
    briefhoof_keuse->setObjectName(QStringLiteral("briefhoof_keuse"));
    briefhoof_keuse->setGeometry(twips_rect(this, 120, 120, 4095, 2640));
    const QStringList names = letterhead_layout_names();
    briefhoof_keuse->addItems(names);
    // On the letterhead in use, so that OK without a look changes nothing; none when the list
    // does not hold it.
    briefhoof_keuse->setCurrentRow(row_in_use(names, in_use));
    kies_ok = make_picture_button(this, QStringLiteral("kies_ok"), QStyle::SP_DialogOkButton);
    kies_ok->setGeometry(twips_rect(this, 3360, 2880, 375, 375));
    kies_stop = make_picture_button(this, QStringLiteral("kies_stop"), QStyle::SP_DialogCancelButton);
    kies_stop->setGeometry(twips_rect(this, 3840, 2880, 375, 375));
    connect(kies_ok, &QPushButton::clicked, this, &letterhead_chooser::kies_ok_Click);
    connect(kies_stop, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click, or Enter on the letterhead the arrow keys reached, chooses it as OK does.
    connect(briefhoof_keuse, &QListWidget::activated, this, &letterhead_chooser::kies_ok_Click);
}

void letterhead_chooser::kies_ok_Click()
{
    QListWidgetItem* item = briefhoof_keuse->currentItem();
    if (!item) {
        reject();
        return;
    }
    letterhead_name = item->text();
    accept();
}

std::optional<QString> letterhead_chooser::choose(QWidget* owner, const QString& in_use)
{
    letterhead_chooser chooser(owner, in_use);
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    return letterhead_name;
}

void fill_letterhead_list()
{
    const QStringList names = letterhead_layout_names();
    briefhoof_lys = names;
    public_arrays.briefhoof_lys = names;
}

} // namespace tavro
