/*
 * Edits one remarks file at a time in a frame that starts hidden. Opening notes two states: the
 * text as stored, which the save checks against, and the document as the writer puts it out, which
 * tells whether anything was edited. The OK button and the closing question both rely on that
 * second state. The exit button just hides the frame, without asking or saving.
 */
#include "ruvavo/staff/staff_remarks_frame.h"

#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/rich_text_tools.h"
#include "platform/rtf/rtf_writer.h"
#include "ruvavo/staff/staff_remarks.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tavro {

staff_remarks_frame::staff_remarks_frame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("teks_raam"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    outer->addLayout(tools);
    auto tool = [&](const char* name) {
        auto* button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        // Inside a dialog, Enter could otherwise press one of these buttons.
        button->setAutoDefault(false);
        button->setIconSize(QSize(24, 24));
        tools->addWidget(button);
        return button;
    };
    rtf_bold = tool("rtf_bold");
    rtf_italics = tool("rtf_italics");
    rtf_underline = tool("rtf_underline");
    rtf_font = tool("rtf_font");
    teks_bullet = tool("teks_bullet");
    teks_links = tool("teks_links");
    teks_middel = tool("teks_middel");
    teks_regs = tool("teks_regs");
    teks_datum = tool("teks_datum");
    tools->addStretch();
    teks_ok = make_picture_button(this, QStringLiteral("teks_ok"), QStyle::SP_DialogOkButton);
    teks_exit = make_picture_button(this, QStringLiteral("teks_exit"), QStyle::SP_DialogCloseButton);
    tools->addWidget(teks_ok);
    tools->addWidget(teks_exit);
    teks_area = new QTextEdit(this);
    teks_area->setObjectName(QStringLiteral("teks_area"));
    teks_area->setAcceptRichText(true);
    outer->addWidget(teks_area);
    hide();

    connect(teks_ok, &QPushButton::clicked, this, &staff_remarks_frame::teks_ok_Click);
    connect(teks_exit, &QPushButton::clicked, this, &QWidget::hide);
    // These are matched by position, and the order is not the toolbar's: rtf_font comes first here
    // but fourth there. A swapped pair would give a button another one's action and tip.
    const rich_text_buttons buttons{rtf_font,   rtf_bold,    rtf_italics, rtf_underline, teks_links,
                                    teks_middel, teks_regs, teks_bullet, teks_datum};
    connect_rich_text_tools(buttons, teks_area);
    set_rich_text_tool_tips(buttons, ui_language_afrikaans);
}

// Loading replaces whatever the area holds without a question, so unsaved text has to be settled
// through close_asking beforehand.
void staff_remarks_frame::open_remarks(const QString& post_number, bool private_remarks)
{
    const auto file = staff_remarks_file(post_number, private_remarks);
    if (!file)
        return;
    m_file = *file;
    private_remarks_flag = private_remarks;
    m_opened = load_staff_remarks(m_file, *teks_area->document());
    // Taken after loading and through the writer, because the file's own bytes may be laid out
    // differently and would make untouched remarks look edited.
    m_loaded_text = write_rtf(*teks_area->document());
    show();
    raise();
    teks_area->setFocus();
}

bool staff_remarks_frame::holds_unsaved_remarks() const
{
    // The document is written out in full for the comparison, so the two cheap tests come first.
    return isVisible() && !m_file.isEmpty() && write_rtf(*teks_area->document()) != m_loaded_text;
}

bool staff_remarks_frame::close_asking()
{
    if (isHidden())
        return true;
    if (holds_unsaved_remarks()) {
        switch (ask_about_unsaved_remarks()) {
        case dialog_answer::yes:
            teks_ok_Click();
            // teks_ok_Click gives no result, but it leaves the frame showing when the save failed
            // or was refused, so being hidden means success.
            return isHidden();
        // The edits are dropped by hiding: a hidden frame no longer counts as holding unsaved
        // remarks, and the next opening loads over them.
        case dialog_answer::no:
            break;
        // Every answer but yes and no means going on with the editing.
        default:
            teks_area->setFocus();
            return false;
        }
    }
    hide();
    return true;
}

void staff_remarks_frame::closeEvent(QCloseEvent* event)
{
    teks_area->clear();
    // With the path gone, a later OK only hides the frame and cannot write the emptied area over
    // the stored remarks.
    m_file.clear();
    m_loaded_text.clear();
    event->accept();
}

// Remarks left as they were are not written again: the writer would not give back another
// program's bytes, nor should OK make a file for a member who has none. A word typed and deleted
// again leaves them as they were, though Qt calls the editor modified.
void staff_remarks_frame::teks_ok_Click()
{
    // The tests run from left to right and stop at the first that holds, so the save is tried only
    // for a known file with edited text. If it fails, the frame stays open and the typed text is
    // kept.
    if (m_file.isEmpty() || write_rtf(*teks_area->document()) == m_loaded_text ||
        save_staff_remarks(m_file, *teks_area->document(), private_remarks_flag, m_opened))
        hide();
}

} // namespace tavro
