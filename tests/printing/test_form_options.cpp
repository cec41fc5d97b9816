/*
 * Checks how the options of a dialog are kept in a text file between uses. save_form_options turns
 * controls into lines of name, index and value, and load_form_options puts the values back into
 * the controls of those names. After a load, a save with no change leaves the files alone; with a
 * change it writes the lines it could use together with the change. The tests read and write the
 * files as raw bytes, so they fix the format too, and failures are judged by the dialogs shown and
 * the files left behind.
 */
#include "common/printing/form_options_file.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/form_options.h"
#include "platform/suite_files.h"
#include "tests/support/test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include <array>

using namespace tavro;

namespace {

// An options dialog with each kind of control a form's options keep, and some they skip.
class options_form : public QWidget {
public:
    options_form()
    {
        // The form's object name is the first part of the file name, so it has to agree with
        // options_file.
        setObjectName(QStringLiteral("sk_klaslys_opsies"));
        auto* layout = new QVBoxLayout(this);
        const auto add = [layout](QWidget* w, const QString& name = QString()) {
            if (!name.isEmpty())
                w->setObjectName(name);
            // The layout makes the dialog the parent of the widget, which puts it among the form's
            // children and has it deleted with the form. The casts below hold because add returns
            // the very widget it was given.
            layout->addWidget(w);
            return w;
        };
        opsie_kleur = static_cast<QCheckBox*>(add(new QCheckBox, QStringLiteral("opsie_kleur")));
        for (int i = 0; i < 3; ++i) {
            kol[i] = static_cast<QCheckBox*>(add(new QCheckBox));
            // The three boxes share the name kol and differ by index, which gives them lines such
            // as "kol",2,2 in the file.
            set_array_element(kol[i], QStringLiteral("kol"), i);
        }
        for (int i = 0; i < 3; ++i) {
            volgorde[i] = static_cast<QRadioButton*>(add(new QRadioButton));
            set_array_element(volgorde[i], QStringLiteral("volgorde"), i);
        }
        // A known starting choice, so that a load that moves it can be told from one that does
        // nothing.
        volgorde[0]->setChecked(true);
        add(new QLabel(QStringLiteral("label")), QStringLiteral("etiket"));
        add(new QSpinBox, QStringLiteral("kopieë"));
        opskrif = static_cast<QLineEdit*>(add(new QLineEdit, QStringLiteral("opskrif")));
        notas = static_cast<QPlainTextEdit*>(add(new QPlainTextEdit, QStringLiteral("notas")));
        brief = static_cast<QTextEdit*>(add(new QTextEdit, QStringLiteral("brief")));
        // toggled is sent when the state changes, not when the same value is set again, so the
        // counter shows whether a load really changed the box.
        QObject::connect(opsie_kleur, &QCheckBox::toggled, opsie_kleur, [this] { ++kleur_changes; });
    }

    QCheckBox* opsie_kleur;
    std::array<QCheckBox*, 3> kol{};
    std::array<QRadioButton*, 3> volgorde{};
    QLineEdit* opskrif;
    QPlainTextEdit* notas;
    QTextEdit* brief;
    int kleur_changes = 0;
};

// Works in a sample school, with the options files under its grade_year_path. The opsies folder is
// not made here; the test of a missing folder asserts that.
class FormOptions : public test::suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        make_school();
        use_sample_school_paths(2026, QStringLiteral("11"));
    }

    // The suffix picks the format: _opsies_v2.txt is the new file, _opsies.txt the older one. The
    // form's name ends in opsies too, hence sk_klaslys_opsies_opsies_v2.txt.
    QString options_file(const char* suffix = "_opsies_v2.txt") const
    {
        return grade_year_path + QStringLiteral("\\opsies\\sk_klaslys_opsies") + QLatin1String(suffix);
    }

    void write_options(const QByteArray& bytes, const char* suffix = "_opsies_v2.txt")
    {
        // A failed assertion returns from this helper alone: the calling test is marked as failed
        // but goes on.
        ASSERT_TRUE(create_folder_path(grade_year_path + QStringLiteral("\\opsies")));
        ASSERT_TRUE(write_file(options_file(suffix), bytes));
    }
};

} // namespace

TEST_F(FormOptions, EveryKindOfControlRoundTrips)
{
    options_form saved;
    saved.opsie_kleur->setChecked(true);
    saved.kol[1]->setChecked(true);
    // The file has its own numbers for a check box: 0 unchecked, 1 checked, 2 partially checked.
    // Qt's enum has the last two the other way round, so its values cannot be written as they are.
    saved.kol[2]->setCheckState(Qt::PartiallyChecked);
    saved.volgorde[1]->setChecked(true);
    saved.opskrif->setText(QStringLiteral("KLAS \"A\" LYS"));
    saved.notas->setPlainText(QStringLiteral("line 1\nline 2"));
    saved.brief->setHtml(QStringLiteral("<p><b>Geagte</b> ouer,</p><p>Tweede \"reël\".</p>"));
    // This form was not loaded first, and its save writes a line for every kept control, those at
    // their starting value included.
    save_form_options(&saved);

    const QByteArray bytes = test::file_bytes(options_file());
    // Index -1 marks a control that stands alone. Quotes inside a text are doubled, and a line
    // break in a text stays a bare \n while a record ends in \r\n, so a reader has to follow the
    // quotes and not split at line ends.
    EXPECT_TRUE(
        bytes.startsWith("\"opsie_kleur\",-1,1\r\n"
                         "\"kol\",0,0\r\n\"kol\",1,1\r\n\"kol\",2,2\r\n"
                         "\"volgorde\",0,#FALSE#\r\n\"volgorde\",1,#TRUE#\r\n\"volgorde\",2,#FALSE#\r\n"
                         "\"opskrif\",-1,\"KLAS \"\"A\"\" LYS\"\r\n"
                         "\"notas\",-1,\"line 1\nline 2\"\r\n"
                         "\"brief\",-1,\"{\\rtf"))
        << bytes.toStdString();
    // The RTF source runs over several lines up to its closing brace, inside the quotes.
    EXPECT_TRUE(bytes.endsWith("\"\r\n"));
    // chopped(3) takes off the closing quote and the CRLF; what is left, with its own line ends
    // trimmed, has to end in the brace that closes the RTF.
    EXPECT_TRUE(bytes.chopped(3).trimmed().endsWith('}')) << bytes.right(40).toStdString();
    EXPECT_FALSE(bytes.contains("etiket")) << "labels and spin boxes are not kept";
    // Qt gives inner parts of its widgets names that begin with qt_, such as the line edit inside
    // a spin box. They are children of the form but not options of it.
    EXPECT_FALSE(bytes.contains("qt_"));

    options_form restored;
    load_form_options(&restored, 0);
    EXPECT_TRUE(restored.opsie_kleur->isChecked());
    EXPECT_EQ(restored.kleur_changes, 1) << "a restored value runs the control's change handling";
    EXPECT_EQ(restored.kol[0]->checkState(), Qt::Unchecked);
    EXPECT_EQ(restored.kol[1]->checkState(), Qt::Checked);
    EXPECT_EQ(restored.kol[2]->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(restored.volgorde[0]->isChecked());
    EXPECT_TRUE(restored.volgorde[1]->isChecked());
    EXPECT_EQ(restored.opskrif->text(), "KLAS \"A\" LYS");
    EXPECT_EQ(restored.notas->toPlainText(), "line 1\nline 2");
    // Text and paragraph count are compared, not the HTML, which need not be the same after the
    // trip through RTF.
    EXPECT_EQ(restored.brief->toPlainText(), saved.brief->toPlainText());
    EXPECT_EQ(restored.brief->document()->blockCount(), 2);
}

// A look at the options makes no folder; the first save of a change does.
TEST_F(FormOptions, MissingFolderIsMadeByTheFirstChangeSavedAndNothingRestored)
{
    const QString folder = grade_year_path + QStringLiteral("\\opsies");
    ASSERT_FALSE(folder_exists(folder));
    options_form form;
    load_form_options(&form);
    EXPECT_TRUE(form.volgorde[0]->isChecked());
    EXPECT_FALSE(form.opsie_kleur->isChecked());
    EXPECT_EQ(form.kleur_changes, 0);
    // Nothing differs from what was loaded, so nothing is written, and that counts as success.
    EXPECT_TRUE(save_form_options(&form));
    EXPECT_FALSE(folder_exists(folder)) << "confirmed without a change";

    form.opsie_kleur->setChecked(true);
    EXPECT_TRUE(save_form_options(&form));
    EXPECT_TRUE(folder_exists(folder));
    // After a load, the file gets the changed control alone; those still at their starting values
    // have no line.
    EXPECT_EQ(test::file_bytes(options_file()), "\"opsie_kleur\",-1,1\r\n");
}

TEST_F(FormOptions, ReadingSkipsUnknownControlsAndStopsAtADamagedLine)
{
    struct damage_case {
        const char* label;
        const char* damaged_line;
    };
    // The bad line stands between two good ones: the one before it has to be applied, the one
    // after it not. The unknown name weg comes first and does not stop the reading.
    for (const damage_case& c : {damage_case{"value the check box refuses", "\"kol\",1,7\r\n"},
                                 damage_case{"index that is no number", "\"kol\",x,1\r\n"},
                                 damage_case{"line cut short", "\"kol\",1"}}) {
        SCOPED_TRACE(c.label);
        // The line cut short has no line end of its own, so the next one runs on behind it:
        // "kol",1"opsie_kleur",-1,1.
        write_options(QByteArray("\"weg\",-1,1\r\n"
                                 "\"opskrif\",-1,\"KLASLYS\"\r\n") +
                      c.damaged_line + "\"opsie_kleur\",-1,1\r\n");
        options_form form;
        load_form_options(&form);
        EXPECT_EQ(form.opskrif->text(), "KLASLYS");
        EXPECT_FALSE(form.kol[1]->isChecked());
        EXPECT_FALSE(form.opsie_kleur->isChecked()) << "nothing after the damaged line";
    }
}

TEST_F(FormOptions, OptionGroupFollowsTheSavedChoice)
{
    // Button 0 starts checked, and Qt ignores setChecked(false) on the checked button of an
    // exclusive group, so that call alone cannot carry out the first line.
    write_options("\"volgorde\",0,#FALSE#\r\n\"volgorde\",1,#FALSE#\r\n\"volgorde\",2,#TRUE#\r\n");
    options_form form;
    load_form_options(&form);
    EXPECT_FALSE(form.volgorde[0]->isChecked());
    EXPECT_FALSE(form.volgorde[1]->isChecked());
    EXPECT_TRUE(form.volgorde[2]->isChecked());
    // The group still works as a group afterwards.
    form.volgorde[0]->click();
    // Button 2 goes off here only if the buttons still exclude each other after the load.
    EXPECT_FALSE(form.volgorde[2]->isChecked());
}

TEST_F(FormOptions, OlderFileGivesEveryArrayLineToTheFirstElementAndIsReplacedAtSave)
{
    // The index in the older format does not pick the element: the values 1, 0 and 2 all go to
    // kol[0], and the last one leaves it partially checked.
    write_options("\"kol\",0,1\r\n\"kol\",1,0\r\n\"kol\",2,2\r\n\" opskrif\",-1,\"not trimmed\"\r\n",
                  "_opsies.txt");
    options_form form;
    load_form_options(&form);
    EXPECT_EQ(form.kol[0]->checkState(), Qt::PartiallyChecked) << "the last line of the name";
    EXPECT_EQ(form.kol[1]->checkState(), Qt::Unchecked);
    EXPECT_EQ(form.kol[2]->checkState(), Qt::Unchecked);
    EXPECT_EQ(form.opskrif->text(), "") << "the older file matches names as they stand";

    save_form_options(&form);
    EXPECT_TRUE(file_exists(options_file("_opsies.txt"))) << "confirmed without a change";
    EXPECT_FALSE(file_exists(options_file()));

    // A change replaces it with a new file that reads as the older one did.
    form.opsie_kleur->setChecked(true);
    // The save writes the new file and removes the older one. The three kol lines become one, with
    // index 0 and the final value 2, so reading by index gives the same result as before.
    save_form_options(&form);
    EXPECT_FALSE(file_exists(options_file("_opsies.txt")));
    EXPECT_TRUE(test::file_bytes(options_file()).startsWith("\"kol\",0,2\r\n"))
        << test::file_bytes(options_file()).toStdString();
    options_form replaced;
    load_form_options(&replaced);
    EXPECT_EQ(replaced.kol[0]->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(replaced.kol[1]->checkState(), Qt::Unchecked);
    EXPECT_EQ(replaced.kol[2]->checkState(), Qt::Unchecked);
    EXPECT_EQ(replaced.opskrif->text(), "") << "a line no control took stays out";
    EXPECT_TRUE(replaced.opsie_kleur->isChecked());

    // With both files present the new one wins.
    write_options("\"kol\",1,1\r\n", "_opsies.txt");
    // Taken from the older file, the line would have checked kol[0]; it stays partially checked,
    // so that file was not used.
    options_form again;
    load_form_options(&again);
    EXPECT_EQ(again.kol[0]->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(again.kol[1]->checkState(), Qt::Unchecked);
}

// A save writes the readable lines back with its change; what followed them that cannot be read
// is kept aside first and named, and padding alone is no loss.
TEST_F(FormOptions, ASaveOverUnreadableLinesKeepsTheFileAsideFirst)
{
    const QByteArray lines = "\"opskrif\",-1,\"KLASLYS\"\r\n";
    // The noise is given with its length: eleven written bytes and the closing NUL of the literal
    // make 12.
    const struct {
        const char* label;
        QByteArray after;
        bool kept;
    } cases[] = {
        {"bytes that read as no line", QByteArray("\x01\xFF\x02 noise \x1B", 12), true},
        {"a line cut short", "\"kol\",1", true},
        {"NUL padding", QByteArray(64, '\0'), false},
    };
    // Copies go into the save folder under opsies, with a number before the extension.
    const QString copy = grade_year_path + QStringLiteral("\\opsies\\save\\sk_klaslys_opsies_opsies_v2.1.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts without the folder, so its copy is number 1 again and one kept by the
        // case before cannot be mistaken for it.
        delete_folder(grade_year_path + QStringLiteral("\\opsies"));
        write_options(lines + c.after);
        test::dialogs().clear();
        options_form form;
        load_form_options(&form);
        form.opsie_kleur->setChecked(true);
        ASSERT_TRUE(save_form_options(&form));
        // The saved file is the same in the three cases, the readable line and then the change;
        // they differ in whether a copy was kept.
        EXPECT_EQ(test::file_bytes(options_file()), lines + "\"opsie_kleur\",-1,1\r\n");
        EXPECT_EQ(file_exists(copy), c.kept);
        if (c.kept) {
            EXPECT_EQ(test::file_bytes(copy), lines + c.after);
            EXPECT_FALSE(test::dialogs().texts().filter(copy).isEmpty()) << test::dialogs().texts().join(u'|').toStdString();
        }
    }
}

// No copy can be kept (a file holds the "save" folder's name): each save says the options are
// not saved, and why, and writes nothing; once the copy can be kept, the next save stores them.
TEST_F(FormOptions, ASaveThatCanKeepNoCopyOfUnreadableLinesSaysTheOptionsAreNotSaved)
{
    const QByteArray damaged = QByteArray("\"opskrif\",-1,\"KLASLYS\"\r\n") + QByteArray("\x01\xFF noise");
    write_options(damaged);
    const QString save = grade_year_path + QStringLiteral("\\opsies\\save");
    // An ordinary file called save blocks the folder of that name, so there is no place for a
    // copy.
    ASSERT_TRUE(write_file(save, "x"));
    const struct {
        bool afrikaans;
        const char* said;
    } cases[] = {
        {false, "THE CHANGED OPTIONS ARE NOT SAVED: NO COPY OF THE FILE '%1' COULD BE KEPT IN '%2'.\r\n\r\n"
                "A FILE, NOT A FOLDER, HOLDS THE FOLDER'S NAME."},
        {true, "DIE VERANDERDE OPSIES IS NIE GESTOOR NIE: GEEN AFSKRIF VAN DIE LÊER '%1' KON IN '%2' BEWAAR WORD "
               "NIE.\r\n\r\n'N LÊER, NIE 'N GIDS NIE, DRA DIE GIDS SE NAAM."},
    };
    // One form serves all the attempts. Its change is still pending after the four failed saves,
    // so the fifth, made once the name is free, has it to write without another click.
    options_form form;
    load_form_options(&form);
    form.opsie_kleur->setChecked(true);
    for (const auto& c : cases) {
        ui_language_afrikaans = c.afrikaans;
        // The second round shows that a failed save is not taken as done: the message comes again
        // and the file keeps its bytes.
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(std::to_string(time) + (c.afrikaans ? " Afrikaans" : " English"));
            test::dialogs().clear();
            EXPECT_FALSE(save_form_options(&form));
            EXPECT_EQ(test::dialogs().texts(),
                      QStringList{QString::fromUtf8(c.said).arg(options_file(), save)});
            EXPECT_EQ(test::file_bytes(options_file()), damaged);
        }
    }
    ui_language_afrikaans = false;
    ASSERT_TRUE(delete_file(save));
    EXPECT_TRUE(save_form_options(&form));
    EXPECT_EQ(test::file_bytes(options_file()), "\"opskrif\",-1,\"KLASLYS\"\r\n\"opsie_kleur\",-1,1\r\n");
    // The copy holds the whole damaged file, the readable line included.
    EXPECT_EQ(test::file_bytes(save + QStringLiteral("\\sk_klaslys_opsies_opsies_v2.1.txt")), damaged);
}

TEST_F(FormOptions, FileThatCannotBeWrittenIsReportedAndKept)
{
    write_options("\"opsie_kleur\",-1,1\r\n");
    // The older file is here to show that it stays when the new one cannot be written.
    write_options("older\r\n", "_opsies.txt");
    // The work file's name is taken by a folder, so the new file cannot be written.
    ASSERT_TRUE(create_folder(options_file("_opsies_v2.txt.new.1")));
    // The form is not loaded first, and its save tries to write although no control was changed;
    // the message depends on that attempt.
    options_form form;
    save_form_options(&form);
    EXPECT_EQ(test::file_bytes(options_file()), "\"opsie_kleur\",-1,1\r\n");
    EXPECT_TRUE(file_exists(options_file("_opsies.txt")));
    ASSERT_EQ(test::dialogs().calls().size(), 1U);
    EXPECT_EQ(test::dialogs().calls()[0].text,
              "THE FILE " + options_file() + " COULD NOT BE WRITTEN!\r\n\r\nA FOLDER, NOT A FILE, HOLDS THE FILE'S NAME.");
}

TEST_F(FormOptions, ControlArrayIndexOnlyForNamesThatRepeat)
{
    options_form form;
    EXPECT_EQ(control_array_index(&form, form.opskrif), -1);
    EXPECT_EQ(control_array_index(&form, form.kol[2]), 2);
    // A lone element of an array is known by its name alone.
    auto* lone = new QCheckBox(&form);
    set_array_element(lone, QStringLiteral("lone"), 4);
    // The 4 still stands in the object name, but no other control is called lone, so there is
    // nothing for an index to tell apart.
    EXPECT_EQ(control_array_index(&form, lone), -1);
    EXPECT_EQ(lone->objectName(), "lone_4");
}
