#include "common/services/program_values.h"

namespace tavro {

namespace program_value_detail {

namespace {

std::vector<std::unique_ptr<entry>>& entries()
{
    static std::vector<std::unique_ptr<entry>> all;
    return all;
}

} // namespace

void enter(std::unique_ptr<entry> value)
{
    entries().push_back(std::move(value));
}

QStringList split_names(const char* names)
{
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
    for (const auto& value : program_value_detail::entries())
        if (only.contains(value->name()))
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
    for (const auto& copy : m_copies)
        if (!except.contains(copy->name()))
            copy->put_back();
}

void reset_program_values()
{
    for (const auto& value : program_value_detail::entries())
        value->reset();
}

} // namespace tavro
