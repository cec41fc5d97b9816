// The student cards of a grade of 2,000 learners, each with a JPEG photo, printed to PDF through
// the print form (ten cards a sheet, framed, with numbers, class, cell number, subjects and the
// parent's name), beside the cards' own drawing calls, kept once from a card job, drawn again
// on a PDF in the same run: what the PDF engine needs for the same pages. The cards may take at
// most 1.15 times as long, so no data file is scanned again for every card. A plain pass that
// loads the same 2,000 photos and draws them at card size on a QPdfWriter, ten to a page, is
// shown beside them for information: the PDF engine alone takes longer than it for the cards'
// texts and frames.
// With a file name as its argument the bench keeps the card PDF there.
#include "bench/bench_program.h"
#include "bench/bench_school.h"
#include "bench/drawing_capture.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/school_pictures.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/printer.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "ruvavo/leaver_documents/card_layout_window.h"
#include "ruvavo/leaver_documents/student_cards.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

using namespace tavro;

constexpr int learners = large_grade_learners;
constexpr int first_number = 1001;
const int rounds = bench_rounds(3);
// 2 across, 5 down, 85 by 54 mm; the photo cell in twips.
constexpr const char* card_layout = "2,5,13,10,5,0,85,54\r\n";
constexpr double photo_width = 1606;
constexpr double photo_height = 1952;

// Answers the modal windows of a card job while it runs: the class choice, the card layout
// (with the card's lines chosen) and the printer choice.
class modal_answers : public QObject {
public:
    modal_answers()
    {
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, &modal_answers::answer);
        m_timer.start();
    }

private:
    void answer()
    {
        QWidget* window = QApplication::activeModalWidget();
        if (!window)
            return;
        if (auto* layout = qobject_cast<card_layout_window*>(window)) {
            layout->leerder_name[1]->setChecked(true);
            for (int o : {1, 2, 4, 6, 8, 9, 10})
                layout->opsie_data[static_cast<std::size_t>(o)]->setChecked(true);
            layout->uitleg_ok->click();
            return;
        }
        for (const char* name : {"admin_exit", "druk_ok"})
            if (auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name))) {
                button->click();
                return;
            }
    }

    QTimer m_timer;
};

// A plain shield, as the start-up would load the school's crest.
QImage crest()
{
    QImage image(90, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 40, 110), 4));
    painter.setBrush(QColor(200, 160, 40));
    painter.drawPolygon(
        QPolygonF({QPointF(8, 8), QPointF(82, 8), QPointF(82, 55), QPointF(45, 92), QPointF(8, 55)}));
    painter.end();
    return image;
}

// The cards of list rows 1 to 2,000 on the device; the seconds they took.
[[gnu::noinline]] pass_time print_cards(sk125_d1_prg& form, std::shared_ptr<print_device> device)
{
    current_printer().set_device(std::move(device));
    form.ppl_data[3]->setText(QStringLiteral("1"));
    form.ppl_data[4]->setText(QString::number(learners));
    const stopwatch clock;
    form.sk_ok_Click(0);
    return clock.elapsed();
}

// The drawing calls of the cards, with each photo drawn again from its file. The capture keeps
// the photos' files, not their pixels: held, the 2,000 photos (140 MB) were the peak printed for
// every pass, and their first writes, in fresh memory, showed in profiles as the cards' own
// decoding. Not inlined, so that a profile tells the capture from the timed cards.
[[gnu::noinline]] captured_drawing capture_cards(sk125_d1_prg& form, const QString& pdf,
                                                 const QString& photos)
{
    const auto drawing = std::make_shared<captured_drawing>();
    QStringList files;
    for (const QString& name : QDir(photos).entryList({QStringLiteral("*.jpg")}, QDir::Files))
        files << photos + u'/' + name;
    drawing->know_picture_files(files);
    print_cards(form, std::make_shared<capturing_device>(std::make_shared<pdf_file_device>(pdf), drawing));
    if (drawing->pictures_from_files() != learners)
        bench_fail("the cards' photos were not all found among the photo files");
    return *drawing;
}

// The cards' drawing calls alone on a PDF file.
[[gnu::noinline]] pass_time drawing_alone(const captured_drawing& drawing, const QString& pdf)
{
    const stopwatch clock;
    pdf_file_device device(pdf);
    if (!drawing.replay(device))
        bench_fail("the cards' drawing did not reach the PDF");
    return clock.elapsed();
}

// Each photo loaded from its file and drawn at card size, ten to a page.
[[gnu::noinline]] pass_time plain_pass(const QString& pdf, const QString& photos)
{
    const stopwatch clock;
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    QPainter painter(&writer);
    painter.scale(1200.0 / 1440, 1200.0 / 1440);
    for (int n = 0; n < learners; ++n) {
        if (n > 0 && n % 10 == 0)
            writer.newPage();
        QImage photo;
        if (!photo.load(photos + QStringLiteral("/%1.jpg").arg(first_number + n)))
            continue;
        const double r = std::min(photo_width / photo.width(), photo_height / photo.height());
        const double x = 567 + (n % 2) * 5102;
        const double y = 737 + (n % 10 / 2) * 3061 + 885;
        painter.drawImage(QRectF(x + (photo_width - photo.width() * r) / 2,
                                 y + (photo_height - photo.height() * r) / 2, photo.width() * r,
                                 photo.height() * r),
                          photo);
    }
    painter.end();
    return clock.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    const bench_program program(argc, argv);
    const bench_school school({.grades = {QStringLiteral("10")},
                               .learners_per_grade = learners,
                               .grade_files = true,
                               .learner_details = true,
                               .learner_photos = true});
    school.start();
    school.print_in_english();
    school_name = school.options().school_name;
    school_pictures.skl_wapen = crest();
    subject_slot_counts = {20, 20, 10};
    cycle_count = 5;
    if (!write_file(join_suite_path(program_folder, QStringLiteral("studentcard.frm")), card_layout)) {
        std::fprintf(stderr, "could not write the card layout\n");
        return 1;
    }
    install_student_cards();
    report_kind = 1;

    modal_answers answers;
    sk125_d1_prg* form = sk125_d1_prg::show_form(nullptr);
    if (!form) {
        std::fprintf(stderr, "the print form did not open\n");
        return 1;
    }
    // Active and inactive learners alike.
    form->aov_wyser->setCurrentRow(2);
    form->aov_wyser_Click();

    const QString pdf = school.file(QStringLiteral("cards.pdf"));
    const QString photos = *host_path(QStringLiteral("C:\\KORVANDIS\\ADMIN\\fotos"));
    const captured_drawing drawing = capture_cards(*form, pdf, photos);
    pass_time cards;
    pass_time plain;
    pass_time alone;
    for (int round = 0; round < rounds; ++round) {
        cards += print_cards(*form, std::make_shared<pdf_file_device>(pdf));
        plain += plain_pass(school.file(QStringLiteral("plain.pdf")), photos);
        alone += drawing_alone(drawing, school.file(QStringLiteral("drawing.pdf")));
    }
    std::printf("student cards of %d learners: %.3f s a run (processor %.3f s; %s), %lld bytes\n", learners,
                cards.wall / rounds, cards.cpu / rounds, cards.peak_text().c_str(),
                static_cast<long long>(QFile(pdf).size()));
    std::printf("%d photos at card size: %.3f s a run (processor %.3f s; %s), %lld bytes\n", learners,
                plain.wall / rounds, plain.cpu / rounds, plain.peak_text().c_str(),
                static_cast<long long>(QFile(school.file(QStringLiteral("plain.pdf"))).size()));
    std::printf("the cards' drawing alone: %.3f s a run (processor %.3f s; %s), %lld bytes\n",
                alone.wall / rounds, alone.cpu / rounds, alone.peak_text().c_str(),
                static_cast<long long>(QFile(school.file(QStringLiteral("drawing.pdf"))).size()));
    print_ratio("cards / photos", ratio_of(cards.wall, plain.wall));
    print_ratio("processor time, cards / photos", ratio_of(cards.cpu, plain.cpu));
    // What the PDF engine needs for the cards' pages.
    print_ratio("drawing alone / photos", ratio_of(alone.wall, plain.wall));
    print_ratio("processor time, drawing alone / photos", ratio_of(alone.cpu, plain.cpu));
    print_ratio("processor time, cards / drawing alone", ratio_of(cards.cpu, alone.cpu));
    print_ratio("cards / drawing alone", ratio_of(cards.wall, alone.wall), "goal at most 1.15");
    if (argc > 1) {
        QFile::remove(QString::fromLocal8Bit(argv[1]));
        QFile::copy(pdf, QString::fromLocal8Bit(argv[1]));
    }
    delete form;
    return 0;
}
