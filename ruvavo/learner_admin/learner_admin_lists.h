#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tavro {

// A hidden list box of texts with item data, and a hash beside it so that a look-up per
// learner never scans the list. Look-ups are exact; the first entry of a text wins.
class indexed_list {
public:
    void clear();
    void add(const QString& item, int data);
    // Item data of the first entry with the text; -1 when none.
    int data_of(const QString& item) const;
    bool contains(const QString& item) const { return m_first.contains(item); }
    // Every entry with the old text takes the new one.
    void rename(const QString& old_item, const QString& new_item);
    const QStringList& items() const { return m_items; }
    const QList<int>& item_data() const { return m_data; }
    int size() const { return static_cast<int>(m_items.size()); }

private:
    QStringList m_items;
    QList<int> m_data;
    QHash<QString, int> m_first; // text to the index of its first entry
};

// The window's classes of the listed learners: sorted, found without regard to letter case,
// each with the number of listed learners in it.
class class_list {
public:
    void clear() { m_entries.clear(); }
    void count_learner(const QString& class_code);
    bool empty() const { return m_entries.isEmpty(); }
    // In list order: the class as first seen, and its learner count.
    QList<std::pair<QString, int>> entries() const;
    int count_of(const QString& class_code) const;

private:
    QMap<QString, std::pair<QString, int>> m_entries; // upper-cased class to entry
};

// The look-up lists of the learner list administration window that its pages share.
struct learner_admin_lists {
    indexed_list k_h_lys;     // hostel record numbers by learner number
    indexed_list ppl_rec_lys; // listed admission numbers by fill order
    class_list klas_lys;
    // Per load: a counter file that cannot be written is reported once; the additional-data
    // index is loaded at the first learner who needs it.
    bool counter_failure_reported = false;
    bool additional_index_loaded = false;
};

} // namespace tavro
