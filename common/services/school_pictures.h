#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace tavro {

// The school's pictures that the print-outs draw: loaded by the school-record routines, kept
// for the whole run (a later load replaces a picture; nothing clears one) and shown nowhere.
struct school_picture_store {
    QImage skl_wapen;         // the school crest
    QImage prv_wapen;         // the province crest
    QImage dbe_wapen;         // the national education department's crest
    QImage jpg_briefhoof;     // the letterhead
    QImage hoof_handtekening; // the principal's signature

    bool operator==(const school_picture_store&) const = default;
};

extern school_picture_store school_pictures;

// The province crests by key ("WC_OD", "EC_OD", ... "LP_OD"); nothing for another key.
std::optional<QImage> province_crest(const QString& key);

// The picture of a suite path; nothing when the file is missing or no picture.
std::optional<QImage> load_picture(const QString& suite_path);

} // namespace tavro
