#include "common/windows/form_options.h"

#include "common/printing/form_options_file.h"
#include "common/windows/controls.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

#include <algorithm>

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

// A control's value as a text that is equal exactly when the values are.
QString comparable(QWidget* control)
{
    const value v = saved_value(control);
    if (v.is_flag())
        return v.flag() ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#");
    if (const std::optional<double> n = v.number(); n && !v.is_text())
        return QString::number(*n);
    return v.text_or_empty();
}

// The values the controls showed when the user took the form over.
class shown_options : public QObject {
public:
    explicit shown_options(QWidget* form) : QObject(form) { setObjectName(QLatin1String(name)); }

    // Not a Q_OBJECT class: found by its name.
    static shown_options* of(const QWidget* form)
    {
        return dynamic_cast<shown_options*>(
            form->findChild<QObject*>(QLatin1String(name), Qt::FindDirectChildrenOnly));
    }

    void keep(const QWidget* form)
    {
        m_values.clear();
        for (QWidget* control : saved_controls(form))
            m_values.insert(control, comparable(control));
    }

    bool changed(QWidget* control) const
    {
        const auto it = m_values.constFind(control);
        return it == m_values.constEnd() || *it != comparable(control);
    }

private:
    static constexpr const char* name = "form_options_shown";
    QHash<const QWidget*, QString> m_values;
};

// An older file's lines in the new file's form, as the load read them: each line goes to the
// first control its name matches as it stands, the last line of a control wins, and a line no
// control took is left out (the new file matches names trimmed and by index, so the same bytes
// would mean another thing there).
std::vector<saved_control> as_new_lines(const QWidget* form, const std::vector<saved_control>& old_lines)
{
    const QList<QWidget*> controls = saved_controls(form);
    std::vector<saved_control> lines;
    for (const saved_control& line : old_lines) {
        const auto control = std::find_if(controls.begin(), controls.end(),
                                          [&](const QWidget* c) { return matches(form, c, line, true); });
        if (control == controls.end())
            continue;
        const saved_control converted =
            renamed_line(line, control_name(*control), control_array_index(form, *control));
        const auto kept = std::find_if(lines.begin(), lines.end(), [&](const saved_control& l) {
            return l.name == converted.name && l.index == converted.index;
        });
        if (kept != lines.end())
            *kept = converted;
        else
            lines.push_back(converted);
    }
    return lines;
}

// Without a load there is nothing the user started from: every control counts as changed.
bool changed(const QWidget* form, QWidget* control)
{
    const shown_options* shown = shown_options::of(form);
    return !shown || shown->changed(control);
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
        const auto restored = [&] {
            for (QWidget* control : controls)
                if (matches(form, control, line, old_file))
                    return restore_value(control, line.saved);
            return true;
        };
        if (!restored())
            break;
    }
    keep_shown_form_options(form);
}

void keep_shown_form_options(QWidget* form)
{
    shown_options* shown = shown_options::of(form);
    if (!shown)
        shown = new shown_options(form);
    shown->keep(form);
}

bool form_options_changed(const QWidget* form)
{
    const QList<QWidget*> controls = saved_controls(form);
    return std::any_of(controls.begin(), controls.end(), [&](QWidget* c) { return changed(form, c); });
}

bool save_form_options(QWidget* form, const form_options_layout& layout)
{
    std::vector<QWidget*> changed_controls;
    for (QWidget* control : saved_controls(form))
        if (changed(form, control))
            changed_controls.push_back(control);
    if (changed_controls.empty())
        return true;
    // The file as it is now: another workstation's options, and what the load worked out
    // without the user, stay as they stand.
    bool old_file = false;
    std::vector<saved_control> lines = read_form_options(form->objectName(), &old_file);
    if (old_file)
        lines = as_new_lines(form, lines);
    if (layout.arrange)
        layout.arrange(lines);
    for (QWidget* control : changed_controls) {
        const QWidget* under = layout.stored_under ? layout.stored_under(control) : control;
        const value now = saved_value(control);
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const saved_control& l) {
            return matches(form, under, l, false);
        });
        if (line != lines.end())
            *line = {line->name, line->index, now};
        else
            lines.push_back({control_name(under), control_array_index(form, under), now});
    }
    if (!write_form_options(form->objectName(), lines))
        return false;
    keep_shown_form_options(form);
    return true;
}

} // namespace tavro
