/*
 * Turns each dialog helper's arguments into one dialog_request, passes it through the file-local
 * show() to the installed backend, and unpacks the dialog_reply into the helper's own return type.
 * Message boxes read the reply's answer, while input, file, printer and font dialogs go by its
 * accepted flag. The backend pointer, the default title and the area to keep clear are shared by
 * the whole process. The scripted backend at the end records requests and replays replies queued
 * beforehand, so its answers must be queued before the code that asks.
 */
#include "platform/dialogs.h"
#include "platform/dialog_placement.h"

#include <cstdio>
#include <utility>

namespace tavro {

namespace {

// Not owned: nothing here deletes it, so whoever installs a backend keeps it alive until another
// one, or null, is set.
dialog_backend* backend = nullptr;

// Built on first use, so it is ready even for a call made while other files' statics are still
// being initialised.
QString& default_title()
{
    static QString title;
    return title;
}

// Takes the request by value, so the title can be filled in without touching the caller's copy.
dialog_reply show(dialog_request request)
{
    if (request.title.isEmpty())
        request.title = default_title();
    if (backend)
        return backend->show(request);
    std::fprintf(stderr, "[%s] %s\n", qPrintable(request.title), qPrintable(request.text));
    dialog_reply reply;
    // With no backend, accepted stays false: a yes/no question comes back as cancel, which
    // ask_yes_no reads as false, and input_box returns nothing.
    reply.answer = request.buttons == dialog_buttons::ok ? dialog_answer::ok : dialog_answer::cancel;
    return reply;
}

} // namespace

void set_dialog_backend(dialog_backend* b)
{
    backend = b;
}

dialog_backend* current_dialog_backend()
{
    return backend;
}

void set_default_dialog_title(const QString& title)
{
    default_title() = title;
}

QString default_dialog_title()
{
    return default_title();
}

void beep()
{
    if (backend)
        backend->beep();
}

dialog_answer message_box(const QString& text, dialog_buttons buttons, dialog_icon icon, const QString& title)
{
    return message_box(text, buttons, icon, dialog_answer::none, title);
}

dialog_answer message_box(const QString& text, dialog_buttons buttons, dialog_icon icon,
                          dialog_answer default_answer, const QString& title)
{
    dialog_request r;
    r.kind = dialog_kind::message;
    r.text = text;
    r.title = title;
    r.icon = icon;
    r.buttons = buttons;
    r.default_answer = default_answer;
    return show(r).answer;
}

bool ask_yes_no(const QString& text, const QString& title)
{
    // Anything but yes counts as false, including the cancel that comes back when no backend is
    // set.
    return message_box(text, dialog_buttons::yes_no, dialog_icon::question, title) == dialog_answer::yes;
}

bool ask_yes_no_default_no(const QString& text, const QString& title)
{
    return message_box(text, dialog_buttons::yes_no, dialog_icon::question, dialog_answer::no, title) ==
           dialog_answer::yes;
}

namespace {

std::optional<QString> typed_text(const QString& prompt, const QString& title, const QString& default_text,
                                  bool masked)
{
    dialog_request r;
    r.kind = dialog_kind::input;
    r.text = prompt;
    r.title = title;
    r.buttons = dialog_buttons::ok_cancel;
    r.start = default_text;
    r.masked = masked;
    const dialog_reply reply = show(r);
    // The flag, not the text, decides: an empty entry that was accepted returns an empty string,
    // which callers can tell from a cancelled box.
    if (!reply.accepted)
        return std::nullopt;
    return reply.text;
}

} // namespace

std::optional<QString> input_box(const QString& prompt, const QString& title, const QString& default_text)
{
    return typed_text(prompt, title, default_text, false);
}

std::optional<QString> password_box(const QString& prompt, const QString& title)
{
    return typed_text(prompt, title, QString(), true);
}

namespace {

QString path_dialog(dialog_kind kind, const QString& caption, const QString& start, const QString& filter)
{
    dialog_request r;
    r.kind = kind;
    r.text = caption;
    // The caption doubles as the title, so the default title appears only when the caption is
    // empty.
    r.title = caption;
    r.buttons = dialog_buttons::ok_cancel;
    r.start = start;
    r.filter = filter;
    const dialog_reply reply = show(r);
    return reply.accepted ? reply.text : QString();
}

} // namespace

QString open_file_dialog(const QString& caption, const QString& start, const QString& filter)
{
    return path_dialog(dialog_kind::open_file, caption, start, filter);
}

QString save_file_dialog(const QString& caption, const QString& start, const QString& filter)
{
    return path_dialog(dialog_kind::save_file, caption, start, filter);
}

QString folder_dialog(const QString& caption, const QString& start)
{
    return path_dialog(dialog_kind::folder, caption, start, QString());
}

std::optional<printer_setup> printer_dialog(const QString& caption, const printer_setup& start)
{
    dialog_request r;
    r.kind = dialog_kind::printer;
    r.text = caption;
    r.title = caption;
    r.buttons = dialog_buttons::ok_cancel;
    r.start = start.printer_name;
    r.copies = start.copies;
    const dialog_reply reply = show(r);
    if (!reply.accepted)
        return std::nullopt;
    // The count is held to at least one: a reply of 0 or -3 copies becomes 1.
    return printer_setup{reply.text, reply.copies < 1 ? 1 : reply.copies};
}

std::optional<font_choice> font_dialog(const QString& caption, const font_choice& start)
{
    dialog_request r;
    r.kind = dialog_kind::font;
    r.text = caption;
    r.title = caption;
    r.buttons = dialog_buttons::ok_cancel;
    r.font = start;
    const dialog_reply reply = show(r);
    if (!reply.accepted)
        return std::nullopt;
    return reply.font;
}

void scripted_dialogs::answer(dialog_answer a)
{
    dialog_reply r;
    r.answer = a;
    // Only ok and yes count as accepted, so a queued no or retry reads as cancelled to the dialogs
    // that go by the flag.
    r.accepted = a == dialog_answer::ok || a == dialog_answer::yes;
    m_replies.push_back(r);
}

void scripted_dialogs::answer_text(const QString& text)
{
    dialog_reply r;
    r.answer = dialog_answer::ok;
    r.text = text;
    r.accepted = true;
    m_replies.push_back(r);
}

void scripted_dialogs::answer_cancel()
{
    dialog_reply r;
    r.answer = dialog_answer::cancel;
    m_replies.push_back(r);
}

void scripted_dialogs::answer_printer(const QString& printer_name, int copies)
{
    dialog_reply r;
    r.answer = dialog_answer::ok;
    r.text = printer_name;
    r.copies = copies;
    r.accepted = true;
    m_replies.push_back(r);
}

void scripted_dialogs::answer_font(const font_choice& font)
{
    dialog_reply r;
    r.answer = dialog_answer::ok;
    r.font = font;
    r.accepted = true;
    m_replies.push_back(r);
}

dialog_reply scripted_dialogs::show(const dialog_request& request)
{
    // Recorded before any reply is chosen, so calls() also holds OK-only boxes and requests that
    // found the queue empty.
    m_calls.push_back(request);
    if (request.kind == dialog_kind::message && request.buttons == dialog_buttons::ok) {
        dialog_reply ok;
        ok.answer = dialog_answer::ok;
        ok.accepted = true;
        return ok;
    }
    if (m_replies.empty()) {
        if (m_unexpected)
            m_unexpected(request);
        dialog_reply cancel;
        cancel.answer = dialog_answer::cancel;
        return cancel;
    }
    // Replies leave in the order they were queued, with no check that one suits the kind of dialog
    // asking.
    dialog_reply reply = m_replies.front();
    m_replies.pop_front();
    return reply;
}

QStringList scripted_dialogs::texts() const
{
    QStringList out;
    for (const dialog_request& r : m_calls)
        out.append(r.text);
    return out;
}

// The unexpected-dialog handler stays installed; only the records, the queue and the beep count
// are reset.
void scripted_dialogs::clear()
{
    m_calls.clear();
    m_replies.clear();
    m_beeps = 0;
}

void scripted_dialogs::set_unexpected_handler(std::function<void(const dialog_request&)> handler)
{
    m_unexpected = std::move(handler);
}

namespace {

QRect& area_kept_clear()
{
    static QRect area;
    return area;
}

} // namespace

dialog_answer message_box_clear_of(const QRect& area, const QString& text, dialog_buttons buttons,
                                   dialog_icon icon, dialog_answer default_answer)
{
    // Set before the box is shown, because the backend can read it only while show() runs. The
    // previous area is put back afterwards, so a box for area B opened during one for area A
    // leaves A in force when it closes.
    const QRect outer = std::exchange(area_kept_clear(), area);
    const dialog_answer answer = message_box(text, buttons, icon, default_answer);
    area_kept_clear() = outer;
    return answer;
}

QRect message_box_area_kept_clear()
{
    return area_kept_clear();
}

} // namespace tavro
