#include "tests/sweep/program_roads.h"

namespace tavro::test {

QStringList changes_not_on_purpose(const program_values_snapshot& before, const values_set_on_purpose& set_on_purpose)
{
    QStringList changed = before.changes();
    changed.removeIf([&](const QString& change) {
        if (change.startsWith(QStringLiteral("last_activity_time:")))
            return true;
        for (const auto& [value, reason] : set_on_purpose)
            if (change.startsWith(QLatin1String(value) + u':'))
                return true;
        return false;
    });
    return changed;
}

} // namespace tavro::test
