#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <concepts>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

namespace tavro {

// The program-wide values: what any routine may set and a window read later (the working
// context, the current learner, the report heading, the promotion messages...). Each is entered
// here beside its definition (TAVRO_PROGRAM_VALUES), so that a snapshot and a reset take every
// one of them, also one added later. A print job's handles are not values.
//
// Program-wide state that is no plain value is entered too (enter_program_state): the file each
// data-file key has open and the grade and year folder each record index was built for. A
// snapshot takes it by its text; putting it back opens the file again or builds the index again.

// What one program-wide value held at one moment.
class program_value_copy {
public:
    virtual ~program_value_copy() = default;
    virtual const QString& name() const = 0;
    virtual bool unchanged() const = 0; // the value holds again what was copied
    virtual QString copied_text() const = 0;
    virtual QString current_text() const = 0;
    virtual void put_back() = 0;
    // State that names a folder (an open file, an index built for a grade), not a plain value.
    virtual bool is_state() const { return false; }
};

// Every program-wide value as it stands when the snapshot is taken.
class program_values_snapshot {
public:
    program_values_snapshot();
    // Only the values named; a name that is no program-wide value is left out of names().
    explicit program_values_snapshot(const QStringList& only);
    // One line a value that changed since: its name, what it held and what it holds now.
    QStringList changes() const;
    // The names of the values taken, in order.
    QStringList names() const;
    // Every value back to what it held when the snapshot was taken, but the values named. The
    // plain values go back first, then the state, in the order it was entered in, since a file
    // opens and an index builds in the folders the values name.
    void put_back(const QStringList& except = {}) const;
    // The copies taken, in order (the checks read them).
    const std::vector<std::unique_ptr<program_value_copy>>& copies() const { return m_copies; }

private:
    std::vector<std::unique_ptr<program_value_copy>> m_copies;
};

// Every program-wide value back to what it held when the program started (tests); the state
// back to none: files closed, indexes emptied.
void reset_program_values();

// Enters program-wide state under its name: `text` tells what it is now (empty: none), and
// `put_back` brings it back to what a text names (empty: none). Entered state is put back in
// ascending `stage`, then in the order entered. State of an object that may go before the
// program ends names it as `owner`, and the object leaves it on going (leave_program_state).
void enter_program_state(const QString& name, std::function<QString()> text,
                         std::function<void(const QString&)> put_back, int stage = 0,
                         const void* owner = nullptr);
// Takes out every state `owner` entered; snapshots taken before keep it but put nothing back.
void leave_program_state(const void* owner);
// The names of every state entered, in the order entered.
QStringList program_state_names();

// Puts the values given back as they were when it was made, on every way out of its scope: a
// road that walks records and sets them on the way leaves them as it found them.
template <typename... T> class keep_values {
public:
    explicit keep_values(T&... values) : m_values(values...), m_saved(values...) {}
    ~keep_values() { m_values = m_saved; }
    keep_values(const keep_values&) = delete;
    keep_values& operator=(const keep_values&) = delete;

private:
    std::tuple<T&...> m_values;
    std::tuple<T...> m_saved;
};

// Puts every program-wide value back as it was when made, on every way out of its scope, but
// the values named: a window whose working state (the marks and decisions of one learner, the
// grade's settings it loaded) must not outlive it, also a value added later.
class keep_all_values {
public:
    explicit keep_all_values(QStringList except = {}) : m_except(std::move(except)) {}
    ~keep_all_values() { m_snapshot.put_back(m_except); }
    keep_all_values(const keep_all_values&) = delete;
    keep_all_values& operator=(const keep_all_values&) = delete;

private:
    program_values_snapshot m_snapshot;
    QStringList m_except;
};

// A value's content as a failure message shows it.
template <typename T> QString program_value_text(const T& value);

namespace program_value_detail {

template <typename T> struct is_std_array : std::false_type {
};
template <typename T, std::size_t N> struct is_std_array<std::array<T, N>> : std::true_type {
};
template <typename T> struct is_std_vector : std::false_type {
};
template <typename T> struct is_std_vector<std::vector<T>> : std::true_type {
};
template <typename T> struct is_std_vector<QList<T>> : std::true_type {
};

template <typename Range> QString list_text(const Range& items)
{
    QStringList texts;
    for (const auto& item : items)
        texts << program_value_text(item);
    return u'[' + texts.join(QStringLiteral(", ")) + u']';
}

class entry {
public:
    virtual ~entry() = default;
    virtual const QString& name() const = 0;
    virtual std::unique_ptr<program_value_copy> copy() const = 0;
    virtual void reset() = 0;
    virtual bool is_state() const { return false; }
};

void enter(std::unique_ptr<entry> value);

template <typename T> class copy_of final : public program_value_copy {
public:
    copy_of(const QString& name, T& value) : m_name(name), m_value(value), m_copy(value) {}
    const QString& name() const override { return m_name; }
    bool unchanged() const override { return m_value == m_copy; }
    QString copied_text() const override { return program_value_text(m_copy); }
    QString current_text() const override { return program_value_text(m_value); }
    void put_back() override { m_value = m_copy; }

private:
    const QString& m_name;
    T& m_value;
    T m_copy;
};

template <typename T> class entry_of final : public entry {
public:
    entry_of(QString name, T& value) : m_name(std::move(name)), m_value(value), m_initial(value) {}
    const QString& name() const override { return m_name; }
    std::unique_ptr<program_value_copy> copy() const override
    {
        return std::make_unique<copy_of<T>>(m_name, m_value);
    }
    void reset() override { m_value = m_initial; }

private:
    QString m_name;
    T& m_value;
    const T m_initial;
};

// The names of a TAVRO_PROGRAM_VALUES line, as written between its brackets.
QStringList split_names(const char* names);

template <typename... T> struct group {
    explicit group(const char* names, T&... values)
    {
        static_assert((std::equality_comparable<T> && ...), "a program-wide value must compare with ==");
        const QStringList split = split_names(names);
        int i = 0;
        (enter(std::make_unique<entry_of<T>>(split.value(i++), values)), ...);
    }
};
template <typename... T> group(const char*, T&...) -> group<T...>;

} // namespace program_value_detail

template <typename T> QString program_value_text(const T& value)
{
    using namespace program_value_detail;
    if constexpr (std::is_same_v<T, QString>)
        return u'"' + value + u'"';
    else if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("True") : QStringLiteral("False");
    else if constexpr (std::is_arithmetic_v<T>)
        return QString::number(value);
    else if constexpr (is_std_array<T>::value || is_std_vector<T>::value)
        return list_text(value);
    else
        return QStringLiteral("(a record)");
}

} // namespace tavro

#define TAVRO_PROGRAM_VALUES_NAME2(line) tavro_program_values_##line
#define TAVRO_PROGRAM_VALUES_NAME(line) TAVRO_PROGRAM_VALUES_NAME2(line)
// Enters the values named, defined above it in the same file, as program-wide values.
#define TAVRO_PROGRAM_VALUES(...)                                                                            \
    static const ::tavro::program_value_detail::group TAVRO_PROGRAM_VALUES_NAME(__LINE__)                    \
    {                                                                                                        \
#__VA_ARGS__, __VA_ARGS__                                                                            \
    }
