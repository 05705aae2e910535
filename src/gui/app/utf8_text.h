// The one conversion of the core's UTF-8 texts (the interface texts, messages) into QString.
#pragma once

#include <QString>

#include <string_view>

namespace quillmox {

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace quillmox
