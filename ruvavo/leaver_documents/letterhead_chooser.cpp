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

letterhead_chooser::letterhead_chooser(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("letterhead_chooser"));
    setWindowTitle(in_language(QStringLiteral("KIES BRIEFHOOF"), QStringLiteral("SELECT LETTERHEAD")));
    setFixedSize(twips_to_size(this, 4335, 3480));
    briefhoof_keuse = new QListWidget(this);
    briefhoof_keuse->setObjectName(QStringLiteral("briefhoof_keuse"));
    briefhoof_keuse->setGeometry(twips_rect(this, 120, 120, 4095, 2640));
    briefhoof_keuse->addItems(letterhead_layout_names());
    if (briefhoof_keuse->count() > 0)
        briefhoof_keuse->setCurrentRow(0);
    kies_ok = make_picture_button(this, QStringLiteral("kies_ok"), QStyle::SP_DialogOkButton);
    kies_ok->setGeometry(twips_rect(this, 3360, 2880, 375, 375));
    kies_stop = make_picture_button(this, QStringLiteral("kies_stop"), QStyle::SP_DialogCancelButton);
    kies_stop->setGeometry(twips_rect(this, 3840, 2880, 375, 375));
    connect(kies_ok, &QPushButton::clicked, this, &letterhead_chooser::kies_ok_Click);
    connect(kies_stop, &QPushButton::clicked, this, &QDialog::reject);
    connect(briefhoof_keuse, &QListWidget::itemDoubleClicked, this, &letterhead_chooser::kies_ok_Click);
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

bool letterhead_chooser::choose(QWidget* owner)
{
    letterhead_chooser chooser(owner);
    return chooser.exec() == QDialog::Accepted;
}

void fill_letterhead_list()
{
    const QStringList names = letterhead_layout_names();
    briefhoof_lys = names;
    public_arrays.briefhoof_lys = names;
}

} // namespace tavro
