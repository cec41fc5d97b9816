#pragma once

#include <QDialog>

#include <optional>

class QListWidget;
class QPushButton;

namespace tavro {

// The letterhead chooser of the leaver documents' options dialogs: the layout names of the
// letterhead file in a list, opened on the letterhead in use. OK with a name leaves it in
// letterhead_name; Cancel (or Esc) leaves letterhead_name as it was.
class letterhead_chooser : public QDialog {
    Q_OBJECT
public:
    explicit letterhead_chooser(QWidget* owner = nullptr, const QString& in_use = QString());

    // Shows the chooser modally on the letterhead in use; the name picked, nothing when none.
    static std::optional<QString> choose(QWidget* owner, const QString& in_use);

    void kies_ok_Click();

    QListWidget* briefhoof_keuse = nullptr;
    QPushButton* kies_ok = nullptr;
    QPushButton* kies_stop = nullptr;
};

// Fills the shared letterhead list from the letterhead file, so a saved name that still names
// a layout is known when an options dialog loads.
void fill_letterhead_list();

} // namespace tavro
