/*
 * Builds a mail from files picked by hand and hands it to the desktop's mail client. The
 * constructor only makes and wires the controls; Form_Load has to run after it to fill the drive
 * box and show the current folder. From there show_folder refreshes the folder and file lists on
 * each move, while clicks on File1 and email_list add to and take from the choice. That choice is
 * kept twice, as names in email_list and as full paths in m_files, and row n of one must stay
 * entry n of the other. data_ok_Click turns m_files into the attachments.
 */
#include "backup/backup_email.h"

#include "backup/backup_mail.h"
#include "backup/backup_sources.h"
#include "backup/zip/zip_wrapper.h"
#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/mail_sender.h"
#include "common/services/text_helpers.h"
#include "common/windows/controls.h"
#include "common/windows/form_decoration.h"
#include "common/windows/form_helpers.h"
#include "common/windows/press_roads.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace tavro::backup {

backup_email::backup_email(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("backup_email"));
    setWindowTitle(QStringLiteral("TAVRO-BACKUP"));
    // Twips are 1/1440 inch, so at 96 dots per inch this is 700 by 420 pixels (15 twips to a
    // pixel).
    setFixedSize(twips_to_size(this, 10500, 6300));
    auto label = [this](const QString& name) {
        return make_label(this, name, point_font(QStringLiteral("Arial"), 8.25), QColor(0, 0, 128));
    };
    auto list = [this](const QString& name) {
        auto* l = new QListWidget(this);
        l->setObjectName(name);
        return l;
    };
    ops_datum = label(QStringLiteral("ops_datum"));
    ops_tyd = label(QStringLiteral("ops_tyd"));
    prg_version = label(QStringLiteral("prg_version"));
    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    dir_label = label(QStringLiteral("dir_label"));
    Dir1 = list(QStringLiteral("Dir1"));
    File1 = list(QStringLiteral("File1"));
    email_list = list(QStringLiteral("email_list"));
    data_ok = make_picture_button(this, QStringLiteral("data_ok"), QStyle::SP_DialogApplyButton);
    zip_exit = make_picture_button(this, QStringLiteral("zip_exit"), QStyle::SP_DialogCloseButton);
    zip_exit->setShortcut(Qt::Key_Escape);

    auto* grid = new QGridLayout(this);
    grid->addWidget(ops_datum, 0, 0);
    grid->addWidget(ops_tyd, 0, 1);
    grid->addWidget(prg_version, 0, 2);
    grid->addWidget(Drive1, 1, 0);
    grid->addWidget(dir_label, 1, 1, 1, 2);
    grid->addWidget(Dir1, 2, 0);
    grid->addWidget(File1, 2, 1);
    grid->addWidget(email_list, 2, 2);
    // The version line has its own place here: left to the decoration it would lie on a list.
    grid->addWidget(label(QStringLiteral("internet_version")), 3, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(data_ok, 3, 2, Qt::AlignRight);
    grid->addWidget(zip_exit, 4, 2, Qt::AlignRight);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The clock moves every ten seconds, so the time shown can lag by that much. The first tick
    // comes only after a full interval, which is why Form_Load writes the time itself.
    Timer1->setInterval(10000);
    Timer1->start();
    connect(Timer1, &QTimer::timeout, this, [this] { ops_tyd->setText(time_text_now()); });
    connect(Drive1, &QComboBox::currentTextChanged, this, [this] { Drive1_Change(); });
    // Folders take the double_click road, so selecting one does not yet leave the folder shown.
    // The text is passed, not the row, because ".." must be told from a real sub-folder.
    act_on_entry(
        Dir1, [this](const QModelIndex& entry) { Dir1_Change(entry.data().toString()); },
        entry_press::double_click);
    act_on_entry(File1, [this](const QModelIndex& entry) { File1_Click(entry.row()); });
    act_on_entry(email_list, [this](const QModelIndex& entry) { email_list_Click(entry.row()); });
    connect(data_ok, &QPushButton::clicked, this, &backup_email::data_ok_Click);
    connect(zip_exit, &QPushButton::clicked, this, &backup_email::zip_exit_Click);
}

void backup_email::Form_Load()
{
    centre_form(this);
    ops_datum->setText(show_date(value(date_value{serial_of_date(today())})));
    ops_tyd->setText(time_text_now());
    data_drive = current_folder().left(2);
    decorate_form(this);
    zip_exit->setToolTip(QStringLiteral("EXIT"));
    data_ok->setToolTip(in_language(QStringLiteral("Gaan voort - Skep boodskap in 'OUTBOX'"),
                                    QStringLiteral("Continue - Create message in 'OUTBOX'")));
    File1->setToolTip(in_language(QStringLiteral(" Klik op lêer om in EPOS-lys te plaas "),
                                  QStringLiteral(" Click on file to place in EMAIL list ")));
    email_list->setToolTip(in_language(QStringLiteral(" Klik op lêer om uit EPOS-lys te verwyder "),
                                       QStringLiteral(" Click on file to remove from EMAIL list ")));
    email_list->clear();
    m_files.clear();
    // clear, addItem and setCurrentText would each raise currentTextChanged and make Drive1_Change
    // list a drive's root. The block lasts to the end of the method, so show_folder is called
    // directly below.
    const QSignalBlocker block(Drive1);
    Drive1->clear();
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        const QString drive = QString(QChar(letter)) + u':';
        if (drive_exists(drive))
            Drive1->addItem(drive);
    }
    Drive1->setCurrentText(drive_part(current_folder()));
    show_folder(current_folder());
}

// The one place that sets m_folder, so the label, both lists and the paths built from them agree.
// The mail list is left alone, which lets files from several folders go in one mail.
void backup_email::show_folder(const QString& folder)
{
    m_folder = to_upper_text(folder);
    dir_label->setText(m_folder);
    Dir1->clear();
    // A drive root such as "C:\" has three characters and no folder above it; "C:\A" has four and
    // gets the entry.
    if (m_folder.size() > 3)
        Dir1->addItem(QStringLiteral(".."));
    // The work of an archive in the making, or of one never finished, is no file to mail.
    for (const QString& name : list_folders(m_folder)) {
        if (!is_archive_work_folder(name))
            Dir1->addItem(name);
    }
    File1->clear();
    for (const QString& name : list_files(m_folder)) {
        if (!is_unfinished_archive(m_folder, name))
            File1->addItem(name);
    }
}

void backup_email::Drive1_Change()
{
    show_folder(Drive1->currentText() + u'\\');
}

void backup_email::Dir1_Change(const QString& name)
{
    show_folder(name == u".." ? parent_suite_folder(m_folder) : join_suite_path(m_folder, name));
}

void backup_email::File1_Click(int row)
{
    if (row < 0)
        return;
    const QString name = File1->item(row)->text();
    // The file chosen is the file sent: its full path is kept now.
    m_files.append(join_suite_path(m_folder, name));
    email_list->addItem(name);
}

void backup_email::email_list_Click(int row)
{
    if (row < 0 || row >= m_files.size())
        return;
    // Both lists drop the same row: with A, B, C and row 1, B goes and C becomes row 1 in each.
    // takeItem hands the item over to the caller, so it has to be deleted here.
    m_files.removeAt(row);
    delete email_list->takeItem(row);
}

// An empty choice does nothing. A failure returns with the window and the choice intact, so the
// user can try again; only a message handed over closes the window.
void backup_email::data_ok_Click()
{
    if (m_files.isEmpty())
        return;
    const mail_settings settings = load_mail_settings();
    mail_message message;
    message.to = {settings.support_address};
    message.subject = school_name +
                      in_language(QStringLiteral(" RUGSTEUN LêERS  ("), QStringLiteral(" BACKUP FILES  (")) +
                      today().toString(QStringLiteral("yyyy/MM/dd")) + u')';
    message.text_body =
        in_language(QStringLiteral("Boodskap geskep met TAVRO-BACKUP (outomatiese E-POS versending)"),
                    QStringLiteral("Message generated with TAVRO-BACKUP (automatic E-MAIL activation)"));
    // The text is a single line, so escaping is enough here and no line ends have to be turned
    // into HTML breaks.
    message.html_body = message.text_body.toHtmlEscaped();
    message.attachments = m_files;
    const mail_result result = send_mail_client(message);
    if (!result.sent) {
        message_box(in_language(QStringLiteral("DIE E-POS IS NIE GESKEP NIE:\r\n\r\n"),
                                QStringLiteral("THE E-MAIL WAS NOT CREATED:\r\n\r\n")) +
                        result.reason,
                    dialog_buttons::ok, dialog_icon::critical);
        return;
    }
    message_box(outbox_text(settings.support_address), dialog_buttons::ok, dialog_icon::exclamation);
    unload_self(this);
}

void backup_email::zip_exit_Click()
{
    unload_self(this);
}

} // namespace tavro::backup
