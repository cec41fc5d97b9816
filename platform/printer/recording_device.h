#pragma once

#include "platform/printer/print_device.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tavro {

// A device that keeps every drawing call as a line of text, for tests to compare with the
// layout a print-out must have. Positions are whole twips from the printable area's corner.
//
//   document "<device>" portrait copies 1
//   page 2 landscape
//   text 360 120 "Lucida Console" 10 bold transparent #000000 "PAGE : 2"
//   line 30 30 11000 30 width 5 #000000
//   fill 100 100 200 50 #e0e0e0
//   picture 100 100 480 240 image 64x32
//   end 2 pages
class recording_device : public print_device {
public:
    explicit recording_device(page_geometry portrait, QString device_name = QStringLiteral("RECORDER"));

    QString name() const override { return m_name; }
    page_geometry geometry(page_orientation orientation) const override;
    std::unique_ptr<print_surface> open_document(page_orientation orientation, int copies) override;
    bool available() const override { return !m_refuse; }

    // Every call of every document since the last clear.
    const QStringList& calls() const { return *m_calls; }
    QString text() const { return m_calls->join(u'\n') + u'\n'; }
    void clear() { m_calls->clear(); }
    // Refuse documents, as a device without a printer does.
    void set_refuse(bool refuse) { m_refuse = refuse; }
    bool refusing() const { return m_refuse; }

private:
    page_geometry m_portrait;
    QString m_name;
    std::shared_ptr<QStringList> m_calls;
    bool m_refuse = false;
};

} // namespace tavro
