// Program files on disk: reading and writing them in the encoding and line breaks they came in
// (code page 1251 unless the bytes are UTF-8 text), and the name a file shows in the title.
#pragma once

#include <QByteArray>
#include <QString>

namespace quillmox {

enum class TextEncoding { Cp1251, Utf8 };

// How a program file is stored; a new file is cp1251 with CR LF line breaks.
struct ProgramFileFormat {
    TextEncoding encoding = TextEncoding::Cp1251;
    bool byteOrderMark = false;                 // a UTF-8 file that began with one keeps it
    QString lineBreak = QStringLiteral("\r\n"); // "\r\n", "\n" or "\r"
    bool operator==(const ProgramFileFormat&) const = default;
};

// The text of a file's bytes (line breaks become "\n") and the format they were in.
QString DecodeProgramText(const QByteArray& bytes, ProgramFileFormat* format);
// The bytes of an editor text in a format. A text that code page 1251 cannot hold (a character
// it lacks would turn into "?") is written as UTF-8 instead, and `format` says so.
QByteArray EncodeProgramText(const QString& text, ProgramFileFormat& format);

// Reads a program file. On failure returns false with the system's reason in `error`.
bool ReadProgramFile(const QString& path, QString& text, ProgramFileFormat& format, QString* error);
// Writes a program file whole or not at all (the old file stays as it was on failure). On
// failure returns false with the system's reason in `error`.
bool WriteProgramFile(const QString& path, const QString& text, ProgramFileFormat& format, QString* error);
// Creates an empty file when none exists; an existing file is left untouched.
bool EnsureFileExists(const QString& path, QString* error);

// The rest of `path` after the program folder and its separator (at most 100 characters), or
// `path` itself when it lies elsewhere.
QString RelativeName(const QString& programDir, const QString& path);

} // namespace quillmox
