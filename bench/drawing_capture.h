#pragma once
// A print device that keeps a document's drawing calls, to draw them again on another device
// without the work that chose them: what a print-out costs the device alone.
#include "platform/printer/print_device.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

namespace tavro {

struct page_call {
    page_orientation orientation;
};
struct text_call {
    QPointF at;
    QString text;
    print_font font;
    QRgb colour;
    bool opaque;
    double angle;
};
struct line_call {
    QPointF from;
    QPointF to;
    double width;
    QRgb colour;
};
struct fill_call {
    QRectF rect;
    QRgb colour;
};
// A picture read from a file is read from it again when drawn, as the print-out read it; it
// then keeps no pixels.
struct picture_call {
    QRectF rect;
    QImage picture;
    QString file;
};
using drawing_call = std::variant<page_call, text_call, line_call, fill_call, picture_call>;

// The calls of the documents drawn on a capturing device, one after another.
struct captured_drawing {
    page_orientation orientation = page_orientation::portrait;
    int copies = 1;
    std::vector<drawing_call> calls;

    // Picture files by their pixels: a picture captured with the pixels of one of them keeps
    // its file alone, so a capture of thousands of photos does not hold them all decoded.
    QHash<size_t, QString> picture_files;

    // Reads `files` (host paths) into picture_files; before the capture.
    void know_picture_files(const QStringList& files);
    // The pictures captured that got a file.
    int pictures_from_files() const;
    // Draws the calls on a document of `device`; False when it could not open or finish.
    bool replay(print_device& device) const;
};

// Keeps the calls of every document, with the pages of `like` (so the print-out lays out as
// it would there); draws nothing.
class capturing_device : public print_device {
public:
    capturing_device(std::shared_ptr<print_device> like, std::shared_ptr<captured_drawing> into)
        : m_like(std::move(like)), m_into(std::move(into))
    {
    }

    QString name() const override { return m_like->name(); }
    page_geometry geometry(page_orientation orientation) const override
    {
        return m_like->geometry(orientation);
    }
    std::unique_ptr<print_surface> open_document(page_orientation orientation, int copies) override;

private:
    std::shared_ptr<print_device> m_like;
    std::shared_ptr<captured_drawing> m_into;
};

} // namespace tavro
