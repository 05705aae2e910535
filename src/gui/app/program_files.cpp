// Reading and writing program files and the names they show.
#include "gui/app/program_files.h"

#include "quillmox/core.h"

#include <QFile>
#include <QSaveFile>

namespace quillmox {

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr int kRelativeNameLimit = 100;

} // namespace

QString DecodeProgramText(const QByteArray& bytes, ProgramFileFormat* format) {
    ProgramFileFormat f;
    QByteArray body = bytes;
    const std::string_view view(body.constData(), static_cast<std::size_t>(body.size()));
    // Only bytes that pass as UTF-8 text are read as UTF-8, and only then is a leading mark
    // stripped and remembered; any other bytes are read as code page 1251, the default.
    if (LooksLikeUtf8Text(view)) {
        f.encoding = TextEncoding::Utf8;
        if (body.startsWith(kBom)) {
            f.byteOrderMark = true;
            body.remove(0, 3);
        }
    }
    QString text = f.encoding == TextEncoding::Utf8
                       ? QString::fromUtf8(body)
                       : QString::fromStdString(Cp1251ToUtf8(
                             std::string_view(body.constData(), static_cast<std::size_t>(body.size()))));
    // CR LF is checked first, then LF, then CR, so a file mixing kinds takes the first found in
    // that order. A file without any line break keeps the default CR LF.
    if (text.contains(QLatin1String("\r\n")))
        f.lineBreak = QStringLiteral("\r\n");
    else if (text.contains(QLatin1Char('\n')))
        f.lineBreak = QStringLiteral("\n");
    else if (text.contains(QLatin1Char('\r')))
        f.lineBreak = QStringLiteral("\r");
    // CR LF is folded before lone CR; otherwise each CR LF would become two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (format) *format = f;
    return text;
}

QByteArray EncodeProgramText(const QString& text, ProgramFileFormat& format) {
    QString lines = text;
    // Paragraph separators in the editor's text count as line breaks too.
    lines.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (format.lineBreak != QLatin1String("\n")) lines.replace(QLatin1Char('\n'), format.lineBreak);
    const std::string utf8 = lines.toStdString();
    if (format.encoding == TextEncoding::Cp1251) {
        const std::string cp = Utf8ToCp1251(utf8);
        // The round trip back to UTF-8 shows no character was replaced; only then are code page
        // 1251 bytes returned.
        if (Cp1251ToUtf8(cp) == utf8) return QByteArray(cp.data(), static_cast<qsizetype>(cp.size()));
        // Characters code page 1251 lacks would be lost: keep them in UTF-8.
        format.encoding = TextEncoding::Utf8;
    }
    QByteArray bytes(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // A text switched from code page 1251 to UTF-8 above gets a mark only if the format already
    // asked for one.
    if (format.byteOrderMark) bytes.prepend(kBom);
    return bytes;
}

bool ReadProgramFile(const QString& path, QString& text, ProgramFileFormat& format, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString();
        return false;
    }
    text = DecodeProgramText(bytes, &format);
    return true;
}

bool WriteProgramFile(const QString& path, const QString& text, ProgramFileFormat& format, QString* error) {
    // The caller's format changes only after a successful commit, so after a failure it still
    // describes the file on disk.
    ProgramFileFormat written = format;
    const QByteArray bytes = EncodeProgramText(text, written);
    QSaveFile file(path);
    // Where no temporary file can be made beside it, write the file in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    format = written;
    return true;
}

bool EnsureFileExists(const QString& path, QString* error) {
    if (QFile::exists(path)) return true;
    QFile file(path);
    // NewOnly refuses an existing file, so when another process created it between the check and
    // the open, the second check still reports success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFile::exists(path)) return true;
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

QString RelativeName(const QString& programDir, const QString& path) {
    const QString prefix = programDir + QLatin1Char('/');
    // An empty folder would make the prefix "/" and match every absolute path. For example, folder
    // "/home/u/q" and path "/home/u/q/lib/a.prg" give "lib/a.prg", cut to its first 100
    // characters.
    if (!programDir.isEmpty() && path.startsWith(prefix))
        return path.mid(prefix.size()).left(kRelativeNameLimit);
    return path;
}

} // namespace quillmox
