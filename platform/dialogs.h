#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace tavro {

// Every message box, question, input box and file or folder dialog goes through here, so
// that tests can script the answers and no test ever waits on a modal dialog.

enum class dialog_icon { none, critical, question, exclamation, information };
enum class dialog_buttons { ok, ok_cancel, abort_retry_ignore, yes_no_cancel, yes_no, retry_cancel };
// Numbered as the system's answers are.
enum class dialog_answer { none = 0, ok = 1, cancel = 2, abort = 3, retry = 4, ignore = 5, yes = 6, no = 7 };
enum class dialog_kind { message, input, open_file, save_file, folder, printer, font };

// A font as the font dialog offers it; the colour is a "#rrggbb" name, empty for unchanged.
struct font_choice {
    QString family;
    double point_size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString colour;
};

struct dialog_request {
    dialog_kind kind = dialog_kind::message;
    QString text; // message, prompt or dialog caption
    QString title;
    dialog_icon icon = dialog_icon::none;
    dialog_buttons buttons = dialog_buttons::ok;
    QString start;       // input default text, or start folder / file name (suite path)
    bool masked = false; // input: the typed text shows as bullets
    QString filter;      // file dialogs: "Description|*.ext|..." pairs
    int copies = 1;      // printer dialog: the copies preset
    font_choice font;    // font dialog: the font it starts on
    dialog_answer default_answer = dialog_answer::none; // message: the default button; none: the first
};

struct dialog_reply {
    dialog_answer answer = dialog_answer::none;
    QString text; // typed text, chosen file or folder (suite path), or chosen printer
    bool accepted = false;
    int copies = 1; // printer dialog: the copies asked for
    font_choice font; // font dialog: the chosen font
};

class dialog_backend {
public:
    virtual ~dialog_backend() = default;
    virtual dialog_reply show(const dialog_request& request) = 0;
    virtual void beep() {}
};

// The backend in use; without one, dialogs are written to stderr and take their default.
void set_dialog_backend(dialog_backend* backend);
dialog_backend* current_dialog_backend();
// The title a dialog gets when its caller gives none (the running program's title).
void set_default_dialog_title(const QString& title);
QString default_dialog_title();

// The warning sound of a refused entry.
void beep();

dialog_answer message_box(const QString& text, dialog_buttons buttons = dialog_buttons::ok,
                          dialog_icon icon = dialog_icon::none, const QString& title = QString());
// The same box with another default button (the one Enter presses) than the first: No or
// Cancel, where the first would erase, free, delete or replace stored data.
dialog_answer message_box(const QString& text, dialog_buttons buttons, dialog_icon icon,
                          dialog_answer default_answer, const QString& title = QString());
// Yes or No, with the question icon.
bool ask_yes_no(const QString& text, const QString& title = QString());
// The same with No as the default button, for a step that cannot be undone.
bool ask_yes_no_default_no(const QString& text, const QString& title = QString());
// The typed text; nothing when the user cancelled.
std::optional<QString> input_box(const QString& prompt, const QString& title = QString(),
                                 const QString& default_text = QString());
// An input box for a password: what is typed never shows on the screen.
std::optional<QString> password_box(const QString& prompt, const QString& title = QString());
// A chosen file or folder as a suite path; empty text when cancelled.
QString open_file_dialog(const QString& caption, const QString& start, const QString& filter);
QString save_file_dialog(const QString& caption, const QString& start, const QString& filter);
QString folder_dialog(const QString& caption, const QString& start);

struct printer_setup {
    QString printer_name;
    int copies = 1;
};
// The printer set-up dialog, starting on the printer and copies given; nothing when cancelled.
std::optional<printer_setup> printer_dialog(const QString& caption, const printer_setup& start);

// The font dialog, starting on the font given; nothing when cancelled.
std::optional<font_choice> font_dialog(const QString& caption, const font_choice& start);

// The scripted backend of tests: every call is recorded; answers are queued in order.
// A message box with only an OK button takes no queued answer. Any other dialog without a
// queued answer is reported to the unexpected-dialog handler and cancelled.
class scripted_dialogs : public dialog_backend {
public:
    void answer(dialog_answer a);
    void answer_text(const QString& text); // input box typed text, or a chosen file/folder
    void answer_cancel();
    void answer_printer(const QString& printer_name, int copies = 1);
    void answer_font(const font_choice& font);

    dialog_reply show(const dialog_request& request) override;
    void beep() override { ++m_beeps; }

    const std::vector<dialog_request>& calls() const { return m_calls; }
    int beeps() const { return m_beeps; }
    QStringList texts() const;
    bool all_answers_used() const { return m_replies.empty(); }
    void clear();
    void set_unexpected_handler(std::function<void(const dialog_request&)> handler);

private:
    std::vector<dialog_request> m_calls;
    std::deque<dialog_reply> m_replies;
    std::function<void(const dialog_request&)> m_unexpected;
    int m_beeps = 0;
};

} // namespace tavro
