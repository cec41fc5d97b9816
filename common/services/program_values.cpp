/*
 * Holds one process-wide list of entries and takes, compares, restores and resets copies of what
 * they stand for. Plain values and state both enter this list; a snapshot asks the entries for
 * copies that stay tied to the live value, so a later comparison or put-back works on what the
 * program holds then. A plain value is reached by reference, state only through its text
 * functions.
 */
#include "common/services/program_values.h"

#include <QSet>

#include <algorithm>

namespace tavro {

namespace program_value_detail {

namespace {

std::vector<std::unique_ptr<entry>>& entries()
{
    // Built on the first call, since static objects in other source files enter values and the
    // language leaves the order of their construction open.
    static std::vector<std::unique_ptr<entry>> all;
    return all;
}

} // namespace

void enter(std::unique_ptr<entry> value)
{
    entries().push_back(std::move(value));
}

namespace {

struct state_functions {
    QString name;
    std::function<QString()> text;
    std::function<void(const QString&)> put_back;
    int stage = 0;
    const void* owner = nullptr;
};

// A copy outlives its state when the state's owner goes first (a key made for one task): it
// then holds what was copied and puts nothing back.
class state_copy final : public program_value_copy {
public:
    explicit state_copy(const std::shared_ptr<const state_functions>& state)
        : m_state(state), m_name(state->name), m_stage(state->stage), m_copy(state->text())
    {
    }
    const QString& name() const override { return m_name; }
    bool unchanged() const override { return current() == m_copy; }
    QString copied_text() const override { return state_text(m_copy); }
    QString current_text() const override { return state_text(current()); }
    void put_back() override
    {
        const auto state = m_state.lock();
        // Compared first, so state that already stands as copied is not opened or built again.
        if (state && state->text() != m_copy)
            state->put_back(m_copy);
    }
    bool is_state() const override { return true; }
    int stage() const { return m_stage; }

private:
    static QString state_text(const QString& text) { return text.isEmpty() ? QStringLiteral("none") : text; }
    QString current() const
    {
        const auto state = m_state.lock();
        // Once the state is gone the copy answers with its own text, so changes() reports nothing
        // for it.
        return state ? state->text() : m_copy;
    }

    // Weak, so a snapshot does not keep alive functions that may refer to an owner already gone;
    // name and stage are held by value to outlast them.
    std::weak_ptr<const state_functions> m_state;
    QString m_name;
    int m_stage;
    QString m_copy;
};

class state_entry final : public entry {
public:
    explicit state_entry(state_functions state) : m_state(std::make_shared<const state_functions>(std::move(state))) {}
    const QString& name() const override { return m_state->name; }
    std::unique_ptr<program_value_copy> copy() const override { return std::make_unique<state_copy>(m_state); }
    void reset() override { m_state->put_back(QString()); }
    bool is_state() const override { return true; }
    const void* owner() const { return m_state->owner; }

private:
    std::shared_ptr<const state_functions> m_state;
};

} // namespace

QStringList split_names(const char* names)
{
    // A macro line's "a, b" splits into "a" and " b"; the blank must go, as names are matched
    // exactly. No value's expression may hold a comma, or the names after it would shift.
    QStringList split = QString::fromLatin1(names).split(u',');
    for (QString& name : split)
        name = name.trimmed();
    return split;
}

} // namespace program_value_detail

program_values_snapshot::program_values_snapshot()
{
    for (const auto& value : program_value_detail::entries())
        m_copies.push_back(value->copy());
}

program_values_snapshot::program_values_snapshot(const QStringList& only)
{
    // A window's guard takes one at every action: each name is found once, not once a value.
    const QSet<QString> wanted(only.begin(), only.end());
    // Walking the entries keeps the copies in the order entered, whatever order `only` has.
    for (const auto& value : program_value_detail::entries())
        if (wanted.contains(value->name()))
            m_copies.push_back(value->copy());
}

QStringList program_values_snapshot::changes() const
{
    QStringList changed;
    for (const auto& copy : m_copies) {
        if (!copy->unchanged())
            changed << copy->name() + QStringLiteral(": ") + copy->copied_text() +
                           QStringLiteral(" became ") + copy->current_text();
    }
    return changed;
}

QStringList program_values_snapshot::names() const
{
    QStringList all;
    for (const auto& copy : m_copies)
        all << copy->name();
    return all;
}

void program_values_snapshot::put_back(const QStringList& except) const
{
    using program_value_detail::state_copy;
    std::vector<state_copy*> states;
    for (const auto& copy : m_copies) {
        if (except.contains(copy->name()))
            continue;
        // The cast below rests on state_copy being the one copy class whose is_state() is true.
        if (copy->is_state())
            states.push_back(static_cast<state_copy*>(copy.get()));
        else
            copy->put_back();
    }
    // Stable, so equal stages keep the order entered: A, B, C with stages 1, 0, 1 go back as B, A,
    // C.
    std::stable_sort(states.begin(), states.end(),
                     [](const state_copy* a, const state_copy* b) { return a->stage() < b->stage(); });
    for (state_copy* state : states)
        state->put_back();
}

void reset_program_values()
{
    // Goes by the order entered alone; stages count only in a snapshot's put_back.
    for (const auto& value : program_value_detail::entries())
        value->reset();
}

void enter_program_state(const QString& name, std::function<QString()> text,
                         std::function<void(const QString&)> put_back, int stage, const void* owner)
{
    program_value_detail::enter(std::make_unique<program_value_detail::state_entry>(
        program_value_detail::state_functions{name, std::move(text), std::move(put_back), stage, owner}));
}

void leave_program_state(const void* owner)
{
    using program_value_detail::state_entry;
    auto& all = program_value_detail::entries();
    // Erasing the entry lets the functions go, which is what empties the weak pointers of older
    // copies. A null owner would match every state entered without one.
    std::erase_if(all, [owner](const std::unique_ptr<program_value_detail::entry>& value) {
        return value->is_state() && static_cast<const state_entry*>(value.get())->owner() == owner;
    });
}

QStringList program_state_names()
{
    QStringList names;
    for (const auto& value : program_value_detail::entries())
        if (value->is_state())
            names << value->name();
    return names;
}

} // namespace tavro
