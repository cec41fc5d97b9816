#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace tavro {

class click_label;

// The printer choice every report passes before its first page: print on the program's
// printer, pick another printer, colour or black, a workbook instead of paper, or cancel.
// Escape, and a close by any other means (the idle lock), count as CANCEL.
class kies_drukker : public QDialog {
    Q_OBJECT
public:
    explicit kies_drukker(QWidget* parent = nullptr);

    void Form_Load();
    // CANCEL; also Escape and a close from outside (the idle lock).
    void reject() override;

    QFrame* kd_raam = nullptr;
    QLabel* kd_prent = nullptr;
    click_label* drukker_naam = nullptr;
    QLabel* drukwerk_naam = nullptr;
    QPushButton* druk_ok = nullptr;
    QPushButton* druk_stop = nullptr;
    QPushButton* druk_wysig = nullptr;
    QPushButton* kies_excel = nullptr;
    QPushButton* kies_html = nullptr;
    QPushButton* kies_kleur = nullptr;
    QPushButton* kies_mono = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void set_captions(bool afrikaans);
    void Form_Activate();
    void mark_colour_buttons();
    void druk_ok_Click();
    void druk_wysig_Click();
    void kies_excel_Click();
    void kies_html_Click();
    void kies_kleur_Click();
    void kies_mono_Click();
};

// Shows a freshly loaded printer choice with report_heading. True when an output was chosen:
// a paper job has begun, or export_to_excel is set with its workbook open.
bool choose_printer();

// Names the paper job the printer choice began (a PDF file of it is proposed under that name
// and titled so); without a name the job is named after its first page's title. Nothing for an
// export, whose file the user named.
void name_print_job(const QString& name);

// The printer choice left loaded since the last choose_printer; null when there is none.
kies_drukker* loaded_printer_choice();

} // namespace tavro
