/*
 * Holds the lists that the learner load fills and searches. indexed_list keeps texts and their
 * numbers side by side in order of adding, duplicates included, while m_first gives each text's
 * earliest place, so a lookup needs no scan. class_list counts learners by class, ignoring letter
 * case.
 */
#include "ruvavo/learner_admin/learner_admin_lists.h"

namespace tavro {

void indexed_list::clear()
{
    m_items.clear();
    m_data.clear();
    m_first.clear();
}

void indexed_list::add(const QString& item, int data)
{
    if (!m_first.contains(item))
        m_first.insert(item, static_cast<int>(m_items.size()));
    m_items.append(item);
    m_data.append(data);
}

int indexed_list::data_of(const QString& item) const
{
    const auto it = m_first.constFind(item);
    return it == m_first.constEnd() ? -1 : m_data[*it];
}

void indexed_list::rename(const QString& old_item, const QString& new_item)
{
    if (old_item == new_item || !m_first.contains(old_item))
        return;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i] != old_item)
            continue;
        m_items[i] = new_item;
        // The earliest place wins: renaming the item at 3 to a text first found at 5 moves its
        // entry to 3, but one found at 1 stays.
        if (!m_first.contains(new_item) || m_first.value(new_item) > i)
            m_first.insert(new_item, i);
    }
    m_first.remove(old_item);
}

void class_list::count_learner(const QString& class_code)
{
    auto it = m_entries.find(class_code.toUpper());
    // The first spelling is kept: "8a" and then "8A" give one entry, "8a" with 2.
    if (it == m_entries.end())
        m_entries.insert(class_code.toUpper(), {class_code, 1});
    else
        ++it->second;
}

QList<std::pair<QString, int>> class_list::entries() const
{
    QList<std::pair<QString, int>> list;
    for (const auto& entry : m_entries)
        list.append(entry);
    return list;
}

int class_list::count_of(const QString& class_code) const
{
    return m_entries.value(class_code.toUpper(), {QString(), 0}).second;
}

} // namespace tavro
