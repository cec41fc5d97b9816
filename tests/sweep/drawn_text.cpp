/*
 * Records the texts a widget paints by rendering it onto a paint device that draws nothing.
 * texts_drawn_by makes a recording_device of the widget's size; its engine, the text_recorder,
 * passes over pixmaps and polygons and adds an entry for each text item. The entries gather in the
 * engine in painting order and are moved out before the device goes.
 */
#include "tests/sweep/drawn_text.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

namespace tavro::test {

namespace {

// Keeps the texts drawn on it and nothing else.
class text_recorder : public QPaintEngine {
public:
    text_recorder() : QPaintEngine(PaintEngineFeatures(AllFeatures & ~PainterPaths)) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    Type type() const override { return User; }

    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        const QTransform& to_widget = painter()->transform();
        const QRectF box(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        const QRectF ink = QFontMetricsF(item.font()).tightBoundingRect(item.text()).translated(at);
        // The clip is in the painter's own coordinates, so it is mapped as the two boxes are.
        const QRectF clip =
            painter()->hasClipping() ? to_widget.mapRect(painter()->clipBoundingRect()) : QRectF();
        texts.push_back({item.text(), to_widget.mapRect(box), to_widget.mapRect(ink), clip});
    }

    std::vector<drawn_text> texts;
};

class recording_device : public QPaintDevice {
public:
    explicit recording_device(const QSize& size) : m_size(size) {}

    QPaintEngine* paintEngine() const override { return &m_recorder; }
    std::vector<drawn_text>& texts() { return m_recorder.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize m_size;
    mutable text_recorder m_recorder;
};

} // namespace

std::vector<drawn_text> texts_drawn_by(QWidget& widget)
{
    recording_device device(widget.size());
    // Empty flags drop DrawChildren, which render sets by default, so child widgets add no texts.
    widget.render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    return std::move(device.texts());
}

} // namespace tavro::test
