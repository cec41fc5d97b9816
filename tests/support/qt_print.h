#pragma once

#include "platform/value.h"

#include <QString>

#include <ostream>

// GoogleTest shows a QString as its text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace tavro {

// Values by their kind and text, dates by their day number and text.
inline void PrintTo(const value& v, std::ostream* os)
{
    const auto text = v.text();
    *os << "kind " << static_cast<int>(v.type()) << " \"" << (text ? text->toStdString() : "<null>") << '"';
}

inline void PrintTo(const date_value& d, std::ostream* os)
{
    *os << d.days << " (" << date_value_text(d.days).toStdString() << ')';
}

} // namespace tavro
