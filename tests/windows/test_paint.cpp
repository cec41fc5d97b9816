/*
 * Checks the gradient arithmetic by itself, then the pixels it leaves on real widgets. The
 * painting tests render a widget into an image and read single pixels, so they need no window on
 * the screen. The backdrop test also checks where the shadow is placed and that it is stacked
 * behind its control.
 */
#include "common/services/globals.h"
#include "common/windows/form_helpers.h"
#include "common/windows/gradient.h"
#include "tests/support/test_support.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

namespace tavro {
namespace {

QColor pixel(QWidget* widget, int x, int y)
{
    return widget->grab().toImage().pixelColor(x, y);
}

TEST(GradientLineColours, MovesEvenlyFromStartToEnd)
{
    // Both ends count: 10 to 13 gives 13 - 10 + 1 = 4 lines, and each channel moves by (192 - 255)
    // / 3 = -21 a line.
    const std::vector<QColor> lines = gradient_line_colours(255, 255, 255, 192, 192, 192, 10, 13);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], QColor(255, 255, 255));
    EXPECT_EQ(lines[1], QColor(234, 234, 234));
    EXPECT_EQ(lines[2], QColor(213, 213, 213));
    EXPECT_EQ(lines[3], QColor(192, 192, 192));

    // A span of 0 draws one line in the start colour; an end before the start draws none.
    EXPECT_EQ(gradient_line_colours(255, 0, 0, 0, 0, 255, 5, 5), std::vector<QColor>{QColor(255, 0, 0)});
    EXPECT_TRUE(gradient_line_colours(255, 0, 0, 0, 0, 255, 6, 5).empty());
}

TEST(PaintGradient, PaintsTheBackgroundBetweenTheEdges)
{
    QWidget target;
    target.resize(40, 20);
    // A black background tells pixels the gradient left alone from those it painted.
    QPalette palette = target.palette();
    palette.setColor(target.backgroundRole(), Qt::black);
    target.setPalette(palette);
    paint_gradient(&target, 255, 0, 0, 0, 0, 255, 0, 19, false, 10, 30);
    EXPECT_EQ(pixel(&target, 20, 0), QColor(255, 0, 0));
    EXPECT_EQ(pixel(&target, 20, 19), QColor(0, 0, 255));
    EXPECT_EQ(pixel(&target, 5, 10), QColor(Qt::black)); // left of the left edge

    // Without the last three arguments the line runs from the left edge, hence the pixel read at x
    // = 0. Row 0 must still be red from the call before.
    paint_gradient(&target, 0, 255, 0, 0, 255, 0, 5, 5); // one line, full width, the rest kept
    EXPECT_EQ(pixel(&target, 0, 5), QColor(0, 255, 0));
    EXPECT_EQ(pixel(&target, 20, 0), QColor(255, 0, 0));
}

TEST(PaintBackdrop, ShadowBehindTheControl)
{
    shade_colour = {255, 192, 158};
    QWidget window;
    auto* control = new QWidget(&window);
    auto* shadow = new QLabel(&window);
    control->setGeometry(30, 40, 100, 50);
    // A twip is 1/1440 inch, so 90 twips make 6 pixels at 96 dpi; converting here keeps the test
    // valid at other resolutions.
    const int offset = twips_to_pixels_x(shadow, 90);

    struct {
        bool red;
        QColor top;
    } cases[] = {{false, QColor(255, 192, 158)}, {true, QColor(255, 0, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.red);
        paint_backdrop(shadow, control, 90, c.red);
        EXPECT_EQ(shadow->geometry(), QRect(30 + offset, 40 + twips_to_pixels_y(shadow, 90), 100, 50));
        EXPECT_EQ(pixel(shadow, 50, 0), c.top);
        // Row 49 is the last of 50. Both cases must end near 158 in red and blue, though in the
        // red case blue starts from 0.
        const QColor bottom = pixel(shadow, 50, 49);
        EXPECT_NEAR(bottom.red(), 158, 3);
        EXPECT_NEAR(bottom.blue(), 158, 3);
    }
    // Behind the control: the shadow comes first among the window's children.
    EXPECT_LT(window.children().indexOf(shadow), window.children().indexOf(control));
}

} // namespace
} // namespace tavro
