// The sweep's measure on small windows of known faults: it must see each of them, and pass the
// shapes that are meant (a frame round its contents, a text that fits).
#include "tests/sweep/window_geometry.h"

#include "common/windows/form_helpers.h"
#include "common/windows/program_dialogs.h"
#include "platform/dialogs.h"
#include "tests/sweep/drawn_text.h"
#include "tests/sweep/language_pairs.h"
#include "platform/windows/widget_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>

namespace tavro::test {

namespace {

struct geometry_case {
    const char* name;
    std::function<void(QWidget&)> build;
    const char* fault; // what the one fault says, or nullptr for none
};

void PrintTo(const geometry_case& c, std::ostream* os)
{
    *os << c.name;
}

template <typename T> T* add(QWidget& parent, const char* name, const QRect& at)
{
    auto* w = new T(&parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(at);
    return w;
}

// A panel that paints its caption itself, past the style.
class painted_caption : public QWidget {
public:
    using QWidget::QWidget;
    QString text;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawText(rect(), Qt::AlignLeft, text); }
};

const geometry_case cases[] = {
    {"a caption that fits",
     [](QWidget& w) {
         add<QLabel>(w, "caption", {10, 10, 200, 24})->setText(QStringLiteral("DATE"));
     },
     nullptr},
    {"a caption cut at its label's edge",
     [](QWidget& w) {
         add<QLabel>(w, "caption", {10, 10, 30, 24})->setText(QStringLiteral("POSITION"));
     },
     "caption: \"POSITION\" needs"},
    {"a button's text cut by its padding",
     [](QWidget& w) {
         add<QPushButton>(w, "button", {10, 10, 40, 30})->setText(QStringLiteral("RESTORE"));
     },
     "button: \"RESTORE\" needs"},
    {"a drop-down item wider than its box",
     [](QWidget& w) {
         add<QComboBox>(w, "reasons", {10, 10, 90, 24})
             ->addItems({QStringLiteral("SICK"), QStringLiteral("FAMILY RESPONSIBILITY")});
     },
     "reasons: item \"FAMILY RESPONSIBILITY\" needs"},
    {"a value cut in its box",
     [](QWidget& w) {
         add<QLineEdit>(w, "institution", {10, 10, 28, 24})->setText(QStringLiteral("University"));
     },
     "institution: value \"University\" needs"},
    {"a box padded with blanks to its field's size",
     [](QWidget& w) {
         add<QLineEdit>(w, "doctor", {10, 10, 300, 24})->setText(QStringLiteral("DR NEL    "));
     },
     "doctor: padded with 4 blanks"},
    {"a padded box that cannot be typed in",
     [](QWidget& w) {
         auto* box = add<QLineEdit>(w, "doctor", {10, 10, 300, 24});
         box->setText(QStringLiteral("DR NEL    "));
         box->setReadOnly(true);
     },
     nullptr},
    {"a caption in capitals with a small ë, drawn whole",
     [](QWidget& w) {
         add<QLabel>(w, "ability", {10, 10, 200, 24})->setText(QString::fromUtf8("TAAL VERMOë"));
     },
     nullptr},
    {"a caption drawn past the style with a small ê among capitals",
     [](QWidget& w) {
         add<painted_caption>(w, "level", {10, 10, 200, 24})->text = QString::fromUtf8("PRIMêR");
     },
     "level: draws \"PRIMêR\" with a small letter among capitals"},
    {"a capital's accent cut at its label's top",
     [](QWidget& w) {
         auto* label = add<QLabel>(w, "files", {10, 10, 200, 24});
         label->setText(QString::fromUtf8("ALLE LÊERS"));
         label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
         label->setFixedHeight(label->fontMetrics().height());
     },
     "files: draws \"ALLE LÊERS\" clipped at the top"},
    {"a disabled button whose picture stays as it was",
     [](QWidget& w) {
         QPixmap lines(16, 16);
         lines.fill(Qt::black);
         QIcon picture(lines);
         picture.addPixmap(lines, QIcon::Disabled);
         auto* button = add<QPushButton>(w, "marks", {10, 10, 40, 38});
         button->setIcon(picture);
         button->setEnabled(false);
     },
     "marks: looks the same disabled as enabled"},
    {"a disabled button with a picture in black lines",
     [](QWidget& w) {
         QPixmap lines(16, 16);
         lines.fill(Qt::black);
         auto* button = add<QPushButton>(w, "marks", {10, 10, 40, 38});
         button->setIcon(QIcon(lines));
         button->setEnabled(false);
     },
     nullptr},
    {"a caption shortened to its label",
     [](QWidget& w) {
         add<QLabel>(w, "prg_version", {10, 10, 200, 24})
             ->setText(QString::fromUtf8(" (DEBIAN GNU/LIN\u2026"));
     },
     "prg_version: draws \"(DEBIAN GNU/LIN\u2026\" cut short"},
    {"a title wider than its window",
     [](QWidget& w) {
         w.setWindowTitle(QStringLiteral("TAVRO-ADMIN  *  GR. 12/2026 (C:\\KORVANDIS\\ADMIN) AND MORE"));
     },
     "(window): title"},
    {"a box lying on another's caption",
     [](QWidget& w) {
         add<QLabel>(w, "payment", {10, 10, 120, 24})->setText(QStringLiteral("PAYMENT TYPE"));
         add<QLineEdit>(w, "yes_no", {60, 10, 80, 24});
     },
     "yes_no: covers payment"},
    {"a frame round its contents",
     [](QWidget& w) {
         add<QFrame>(w, "panel", {0, 0, 300, 200});
         add<QLabel>(w, "caption", {10, 10, 100, 24})->setText(QStringLiteral("TEAM"));
     },
     nullptr},
    {"a control past its parent's foot",
     [](QWidget& w) {
         auto* box = add<QGroupBox>(w, "box", {0, 0, 300, 60});
         add<QLineEdit>(*box, "cell", {10, 40, 100, 30});
     },
     "cell: reaches 10 px past the foot of box"},
    {"a column heading cut",
     [](QWidget& w) {
         auto* grid = add<QTableWidget>(w, "grid", {0, 0, 300, 150});
         grid->setColumnCount(1);
         grid->setHorizontalHeaderLabels({QStringLiteral("INSTITUTION")});
         grid->setColumnWidth(0, 30);
     },
     "heading \"INSTITUTION\" needs"},
    {"a month's rows past its grid",
     [](QWidget& w) {
         auto* month = add<QTableWidget>(w, "month", {0, 0, 300, 100});
         month->setRowCount(6);
         month->setColumnCount(7);
         for (int c = 0; c < 7; ++c)
             month->setColumnWidth(c, 30);
     },
     "month: its 6 rows run"},
};

class WindowGeometry : public ::testing::TestWithParam<geometry_case> {};

TEST_P(WindowGeometry, SeesTheFaultOrPasses)
{
    const geometry_case& c = GetParam();
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.resize(400, 300);
    c.build(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList faults = geometry_faults(window);
    if (!c.fault) {
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        return;
    }
    ASSERT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(faults.front().contains(QString::fromUtf8(c.fault))) << faults.front().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowGeometry, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<geometry_case>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("_"));
                             return name.toStdString();
                         });

// A window opened over the frame covers no caption of the frame's windows, in part or whole, and
// those captions name the grade they show.
TEST(FrameCaptions, ACoveredOrGradelessCaptionIsSeen)
{
    QMdiArea frame;
    frame.setGeometry(100, 100, 600, 500);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QMdiSubWindow* chooser = frame.addSubWindow(new QLabel(QStringLiteral("LEARNER DETAILS")));
    chooser->setWindowTitle(QStringLiteral("TAVRO-ADMIN  *  GR. /2026 (C:\\KORVANDIS\\ADMIN)"));
    chooser->setGeometry(0, 20, 500, 400);
    chooser->show();
    const QRect caption(chooser->mapToGlobal(QPoint(0, 0)), QSize(chooser->width(), chooser->widget()->y()));

    QWidget form;
    form.setObjectName(QStringLiteral("averages"));
    form.setGeometry(caption.left() + 20, caption.top() + caption.height() / 2, 300, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QString faults = geometry_faults(form).join(u'\n');
    EXPECT_TRUE(faults.contains(QStringLiteral("covers part of the caption of"))) << faults.toStdString();
    EXPECT_TRUE(faults.contains(QStringLiteral("names no grade"))) << faults.toStdString();

    form.resize(caption.width() + 20, 200);
    form.move(caption.left() - 10, caption.top() - 10);
    EXPECT_TRUE(geometry_faults(form).join(u'\n').contains(QStringLiteral("covers the caption of")))
        << "a window of its own hides the caption whole";

    form.resize(300, 200);
    form.move(caption.left() + 20, caption.bottom() + 1);
    chooser->setWindowTitle(QStringLiteral("TAVRO-ADMIN  *  2026 (C:\\KORVANDIS\\ADMIN)"));
    EXPECT_TRUE(geometry_faults(form).isEmpty())
        << "below the caption: " << geometry_faults(form).join(u'\n').toStdString();
}

// A window of its own covers no heading inside a window of the frame (its title, its grade-year)
// when the screen has room for it below; without that room it may.
TEST(FrameCaptions, AHeadingCoveredWithRoomBelowIsAFault)
{
    QMdiArea frame;
    frame.setGeometry(frame.screen()->availableGeometry());
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("class_lists"));
    auto* dir_disp = new QLabel(QStringLiteral("GR. 12/2026"), form);
    dir_disp->setGeometry(10, 40, 200, 20);
    mark_form_caption(dir_disp);
    QMdiSubWindow* sub = frame.addSubWindow(form);
    sub->setGeometry(0, 0, 500, 300);
    sub->show();
    const QRect heading(dir_disp->mapToGlobal(QPoint(0, 0)), dir_disp->size());

    QWidget options;
    options.setGeometry(heading.left(), heading.top() - 10, 300, 200);
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    const QString faults = geometry_faults(options).join(u'\n');
    EXPECT_TRUE(
        faults.contains(QStringLiteral("covers the heading \"GR. 12/2026\" of class_lists, with room")))
        << faults.toStdString();

    options.move(heading.left(), heading.bottom() + 1);
    EXPECT_FALSE(geometry_faults(options).join(u'\n').contains(QStringLiteral("heading")))
        << "below the heading";

    // The room below is the window as the display frames it, with nothing more kept for a title bar.
    const QRect screen = frame.screen()->availableGeometry();
    const QMargins framed = options.windowHandle()->frameMargins();
    options.setGeometry(heading.left(), heading.top() - 10, 300,
                        screen.bottom() - heading.bottom() - framed.top() - framed.bottom());
    EXPECT_TRUE(geometry_faults(options).join(u'\n').contains(QStringLiteral("covers the heading")))
        << "just room below it";

    options.setGeometry(heading.left(), heading.top() - 10, 300,
                        frame.screen()->availableGeometry().height());
    EXPECT_FALSE(geometry_faults(options).join(u'\n').contains(QStringLiteral("heading")))
        << "no room below it";
}

// A report form is a window of its own: the options opened over it cover none of its headings
// where the screen has room below them; a form they were not opened over is no part of them.
TEST(FrameCaptions, AHeadingOfTheFormOpenedOverCoveredWithRoomBelowIsAFault)
{
    QDialog form;
    form.setObjectName(QStringLiteral("sk125_d1_prg"));
    form.setGeometry(100, 100, 600, 300);
    auto* admin_ops = new QLabel(QStringLiteral("TRANSFER CARDS"), &form);
    admin_ops->setGeometry(10, 20, 300, 20);
    mark_form_caption(admin_ops);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QWidget other;
    other.setGeometry(form.geometry());
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    const QRect heading(admin_ops->mapToGlobal(QPoint(0, 0)), admin_ops->size());
    for (QWidget* opener : {static_cast<QWidget*>(&form), &other}) {
        const bool over_the_form = opener == &form;
        SCOPED_TRACE(over_the_form ? "opened over the form" : "opened over another window");
        QDialog options(opener);
        options.setGeometry(heading.left(), heading.top() - 10, 300, 200);
        options.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
        const QString faults = geometry_faults(options).join(u'\n');
        EXPECT_EQ(faults.contains(
                      QStringLiteral("covers the heading \"TRANSFER CARDS\" of sk125_d1_prg, with room")),
                  over_the_form)
            << faults.toStdString();
    }
}

// The boxes of the dialogs service as the programs show them: each box is wide enough for its
// title, whatever its few words ("TAVRO-RUVAVO" over "TIME OUT IN MINUTES").
TEST(DialogBoxes, TheirTitlesShowWhole)
{
    dialog_backend* before = current_dialog_backend();
    widget_dialogs boxes;
    set_dialog_backend(&boxes);
    // As the programs ask: no title of the box's own, the program's name on its title bar.
    const QString title = default_dialog_title();
    set_default_dialog_title(QString());
    const QString name = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("TAVRO-RUVAVO"));
    const std::pair<const char*, std::function<void()>> shows[] = {
        {"input box without a title",
         [] { input_box(QStringLiteral("TIME OUT IN MINUTES"), QString(), QStringLiteral("5")); }},
        {"message", [] { message_box(QStringLiteral("NO"), dialog_buttons::ok, dialog_icon::none); }},
    };
    for (const auto& [name, show] : shows) {
        SCOPED_TRACE(name);
        QStringList faults;
        QTimer::singleShot(0, [&faults] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            faults = geometry_faults(*box);
            static_cast<QDialog*>(box)->reject();
        });
        show();
        EXPECT_EQ(faults.filter(QStringLiteral("title")), QStringList()) << faults.join(u'\n').toStdString();
    }
    set_dialog_backend(before);
    set_default_dialog_title(title);
    QGuiApplication::setApplicationDisplayName(name);
}

// The boxes of the dialogs service keep the size they are laid out for, as the display draws them:
// a box the user may resize gets the window manager's grip, an empty band below its buttons
// ("TIME OUT IN MINUTES").
TEST(DialogBoxes, HaveNoBandBelowTheirButtons)
{
    dialog_backend* before = current_dialog_backend();
    widget_dialogs boxes = program_dialogs();
    set_dialog_backend(&boxes);
    const std::pair<const char*, std::function<void()>> shows[] = {
        {"input box",
         [] { input_box(QStringLiteral("TIME OUT IN MINUTES"), QString(), QStringLiteral("5")); }},
        {"message", [] { message_box(QStringLiteral("NO"), dialog_buttons::ok, dialog_icon::none); }},
    };
    for (const auto& [name, show] : shows) {
        SCOPED_TRACE(name);
        QSize least;
        QSize most;
        QMargins frame;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            least = box->minimumSize();
            most = box->maximumSize();
            frame = box->windowHandle()->frameMargins();
            // For a look at the box on the display: TAVRO_SWEEP_SHOTS names a folder.
            if (const QString shots = qEnvironmentVariable("TAVRO_SWEEP_SHOTS"); !shots.isEmpty())
                box->screen()->grabWindow(0).save(
                    QStringLiteral("%1/box-%2.png").arg(shots).arg(QDateTime::currentMSecsSinceEpoch()));
            box->reject();
        });
        show();
        EXPECT_EQ(least, most) << "a box the user may resize";
        EXPECT_LE(frame.bottom(), frame.left()) << "the frame's foot is wider than its sides";
    }
    set_dialog_backend(before);
}

// The lines a label draws, each as one text without the marks that draw nothing.
QStringList lines_drawn_by(QWidget& label)
{
    std::map<int, QString> lines;
    for (const drawn_text& d : texts_drawn_by(label))
        lines[qRound(d.box.center().y())] += d.text;
    QStringList out;
    for (auto& [y, line] : lines)
        out << line.remove(QChar(0x2060)).trimmed();
    return out;
}

// A message box lays its text out itself, past the style the programs draw by: a word in
// capitals shows its accented letters as capitals too, their accents whole on the first line as
// on the others, and a path breaks at no line's end, wherever the line would end, in either
// language.
TEST(DialogBoxes, MessagesShowCapitalsWholeAndPathsUnbroken)
{
    dialog_backend* before = current_dialog_backend();
    widget_dialogs boxes = program_dialogs();
    set_dialog_backend(&boxes);
    const QString path = QStringLiteral("C:\\TAVRO-BACKUP\\RUGSTEUN\\MAANDAG");
    const struct {
        const char* language;
        const char* lead;
        const char* tail;
        const char* word; // as it shows
    } cases[] = {
        {"Afrikaans", "DIE RUGSTEUN LêERS IS NIE NA ", " GESKRYF NIE: DIE SKYF IS VOL.", "LÊERS"},
        {"English", "THE BACKUP FILES COULD NOT BE WRITTEN TO ", ": THE DISK IS FULL.", "FILES"},
    };
    for (const auto& c : cases) {
        for (int extra = 0; extra < 24; ++extra) {
            SCOPED_TRACE(std::string(c.language) + " with " + std::to_string(extra) + " letters more");
            const QString text = QString::fromUtf8(c.lead) + (extra ? QString(extra, u'X') + u' ' : QString()) + path +
                                 QString::fromUtf8(c.tail);
            QStringList lines;
            QStringList clipped;
            QTimer::singleShot(0, [&lines, &clipped] {
                auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                ASSERT_NE(label, nullptr);
                lines = lines_drawn_by(*label);
                clipped = geometry_faults(*box).filter(QStringLiteral("clipped"));
                box->reject();
            });
            message_box(text, dialog_buttons::ok, dialog_icon::exclamation);
            EXPECT_TRUE(clipped.isEmpty())
                << "the first line's accents show whole: " << clipped.join(u'\n').toStdString();
            ASSERT_GT(lines.size(), 1) << "the text wraps";
            EXPECT_EQ(lines.filter(path).size(), 1) << lines.join(u'|').toStdString();
            EXPECT_TRUE(lines.join(u' ').contains(QString::fromUtf8(c.word))) << lines.join(u'|').toStdString();
        }
    }
    set_dialog_backend(before);
}

// The backup questions and message that open with a capital's accent, in the program's own boxes:
// the accent shows whole on the first line ("LEÊRS", not "LEËRS"; "LÊERS", not "LĒERS"), on a
// real display in the display's own fonts too.
TEST(DialogBoxes, AnAccentedCapitalOnTheFirstLineShowsWhole)
{
    dialog_backend* before = current_dialog_backend();
    widget_dialogs boxes = program_dialogs();
    set_dialog_backend(&boxes);
    const struct {
        const char* text;
        const char* word; // as it shows
        bool question;
    } cases[] = {
        {"WIL U HIERDIE RUGSTEUN LEêRS MET EPOS AAN TAVRO-NIMBA STUUR?\r\n\r\n(2 LêERS, 1,024 BYTES)",
         "LEÊRS", true},
        {"WIL U EERS ALLE LêERS OP C:\\KORVANDIS\\ADMIN UITVEE VOOR DIE GEKOSE LêERS HERWIN WORD?", "LÊERS",
         true},
        {"RUGSTEUN LêERS GESTUUR AAN TAVRO-NIMBA", "LÊERS", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList lines;
        QStringList clipped;
        QTimer::singleShot(0, [&lines, &clipped] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            lines = lines_drawn_by(*label);
            clipped = geometry_faults(*box).filter(QStringLiteral("clipped"));
            // For a look at the box on the display: TAVRO_SWEEP_SHOTS names a folder.
            if (const QString shots = qEnvironmentVariable("TAVRO_SWEEP_SHOTS"); !shots.isEmpty())
                box->screen()->grabWindow(0).save(
                    QStringLiteral("%1/accent-%2.png").arg(shots).arg(QDateTime::currentMSecsSinceEpoch()));
            box->reject();
        });
        message_box(QString::fromUtf8(c.text), c.question ? dialog_buttons::yes_no : dialog_buttons::ok,
                    c.question ? dialog_icon::question : dialog_icon::information);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.front().contains(QString::fromUtf8(c.word))) << lines.join(u'|').toStdString();
    }
    set_dialog_backend(before);
}

// The text pairs the English check learns its Afrikaans words from, in each form the programs
// write them.
TEST(LanguagePairs, FoundInEachFormTheProgramsWriteThem)
{
    const struct {
        const char* form;
        const char* source;
        QStringList afrikaans;
        QStringList english;
    } cases[] = {
        {"in_language",
         R"(in_language(QStringLiteral("VAN ") + date, QStringLiteral("FROM ")))",
         {"VAN "},
         {"FROM "}},
        {"a choice",
         R"(x->setText(afrikaans ? QStringLiteral("KIES") : QStringLiteral("CHOOSE"));)",
         {"KIES"},
         {"CHOOSE"}},
        {"a negated choice", R"(t = !ui_language_afrikaans ? "PRINT" : "DRUK";)", {"DRUK"}, {"PRINT"}},
        {"a choice by returns",
         R"(if (afrikaans) return {"TYDELIK"}; return {"TEMPORARY"};)",
         {"TYDELIK"},
         {"TEMPORARY"}},
        {"a helper",
         R"(const auto pick = [afrikaans](const char* a, const char* e) { return afrikaans ? a : e; };
                        b->setToolTip(pick(" Gaan voort ", " Continue ")); call("NOT", "A PAIR");)",
         {" Gaan voort "},
         {" Continue "}},
        {"a table",
         R"(struct row { int code; const char* label_afrikaans; const char* label_english; };
                       const row rows[] = {{1, "OPSKRIF", "HEADING"}};)",
         {"OPSKRIF"},
         {"HEADING"}},
        {"no pair", R"(f(QStringLiteral("ONE"), QStringLiteral("TWO")); // afrikaans ? "X" : "Y")", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        QStringList afrikaans;
        QStringList english;
        for (const language_pair& pair : language_pairs_in(QString::fromUtf8(c.source))) {
            afrikaans += pair.afrikaans;
            english += pair.english;
        }
        EXPECT_EQ(afrikaans, c.afrikaans);
        EXPECT_EQ(english, c.english);
    }
    EXPECT_TRUE(afrikaans_only_words().contains(QStringLiteral("OPDATEER")));
    EXPECT_FALSE(afrikaans_only_words().contains(QStringLiteral("PERMANENT"))) << "a word of both languages";
}

} // namespace

} // namespace tavro::test
