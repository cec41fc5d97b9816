#include "common/windows/form_options.h"

#include "common/printing/form_options_file.h"
#include "common/windows/controls.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace tavro {

namespace {

// The controls whose values a form's options keep, in the form's order. Unnamed widgets and
// Qt's own parts of composite controls (a spin box's line edit) are none of the form's.
QList<QWidget*> saved_controls(const QWidget* form)
{
    QList<QWidget*> controls;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QStringLiteral("qt_")))
            continue;
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
            controls << w;
    }
    return controls;
}

value saved_value(QWidget* control)
{
    if (auto* box = qobject_cast<QCheckBox*>(control))
        return value(static_cast<std::int16_t>(box->checkState() == Qt::Checked            ? 1
                                               : box->checkState() == Qt::PartiallyChecked ? 2
                                                                                           : 0));
    if (auto* option = qobject_cast<QRadioButton*>(control))
        return value(option->isChecked());
    if (auto* text = qobject_cast<QLineEdit*>(control))
        return value(text->text());
    if (auto* text = qobject_cast<QPlainTextEdit*>(control))
        return value(text->toPlainText());
    if (auto* rich = qobject_cast<QTextEdit*>(control))
        return value(write_rtf_text(*rich->document()));
    return value();
}

void set_option(QRadioButton* option, bool on)
{
    // An option button set False by code leaves its group without a choice, as the saved
    // state may; Qt's group would refuse to clear the checked one.
    const bool exclusive = option->autoExclusive();
    if (!on)
        option->setAutoExclusive(false);
    option->setChecked(on);
    option->setAutoExclusive(exclusive);
}

// Gives the control its saved value; False when the control refuses it.
bool restore_value(QWidget* control, const value& saved)
{
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        const std::optional<double> n = saved.number();
        if (!n || (*n != 0 && *n != 1 && *n != 2))
            return false;
        box->setCheckState(*n == 1 ? Qt::Checked : *n == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        return true;
    }
    if (auto* option = qobject_cast<QRadioButton*>(control)) {
        const std::optional<double> n = saved.number();
        if (!n)
            return false;
        set_option(option, *n != 0);
        return true;
    }
    const QString text = saved.is_flag() ? (saved.flag() ? QStringLiteral("True") : QStringLiteral("False"))
                                         : saved.text_or_empty();
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        read_rtf_text(text, *rich->document());
    return true;
}

bool matches(const QWidget* form, const QWidget* control, const saved_control& line, bool old_file)
{
    if (old_file)
        return control_name(control) == line.name;
    if (control_array_index(form, control) != -1)
        return control_name(control) == line.name && array_element_index(control) == line.index;
    return control_name(control).trimmed() == line.name.trimmed();
}

} // namespace

int control_array_index(const QWidget* form, const QWidget* control)
{
    const QString name = control_name(control);
    for (const QWidget* other : form->findChildren<QWidget*>()) {
        if (other != control && control_name(other) == name)
            return array_element_index(control);
    }
    return -1;
}

void load_form_options(QWidget* form, int)
{
    bool old_file = false;
    const std::vector<saved_control> lines = read_form_options(form->objectName(), &old_file);
    const QList<QWidget*> controls = saved_controls(form);
    for (const saved_control& line : lines) {
        for (QWidget* control : controls) {
            if (!matches(form, control, line, old_file))
                continue;
            if (!restore_value(control, line.saved))
                return;
            break;
        }
    }
}

void save_form_options(QWidget* form)
{
    std::vector<saved_control> lines;
    for (QWidget* control : saved_controls(form))
        lines.push_back({control_name(control), control_array_index(form, control), saved_value(control)});
    write_form_options(form->objectName(), lines);
}

} // namespace tavro
