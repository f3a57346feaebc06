#include "settings/settings.h"

#include "io/regularfile.h"

#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QStringDecoder>

namespace tarrow {

Globals &globals()
{
    static Globals g;
    return g;
}

namespace {

Q_LOGGING_CATEGORY(lcSettings, "tarrow.settings")

const QString kTargetLanguageKey = QStringLiteral("Target Language");

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Teachers may save the file from any editor: a byte-order mark names the
// encoding (UTF-16 as Windows editors write it, or UTF-8); without one take
// UTF-8 when it is valid, else the bytes as Latin-1, so no letter is lost.
QString decodeText(const QByteArray &bytes)
{
    if (const auto marked = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*marked);
        QString text = decoder(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

void reportUnreadable(const QString &what, const QString &path)
{
    qCWarning(lcSettings, "Cannot read the %s \"%s\"; going on without it.", qPrintable(what), qPrintable(path));
}

} // namespace

QStringList readSettingsItems(const QString &content)
{
    QStringList items;
    const qsizetype n = content.size();
    qsizetype i = 0;
    auto atLineEnd = [&](qsizetype p) { return p >= n || content[p] == u'\n' || content[p] == u'\r'; };

    while (i < n) {
        // A line start: a line of blanks only carries no item.
        qsizetype p = i;
        while (p < n && isBlank(content[p]))
            ++p;
        if (atLineEnd(p)) {
            if (p < n && content[p] == u'\r' && p + 1 < n && content[p + 1] == u'\n')
                ++p;
            i = p + 1;
            continue;
        }
        // The items of this line, split at commas; a comma always opens one more item.
        for (;;) {
            while (p < n && isBlank(content[p]))
                ++p;
            QString item;
            if (p < n && content[p] == u'"') {
                // Runs to the next double quote, commas and line ends included.
                const qsizetype close = content.indexOf(u'"', p + 1);
                const qsizetype end = close < 0 ? n : close;
                item = content.mid(p + 1, end - p - 1);
                p = close < 0 ? n : close + 1;
                // Anything between the closing quote and the next separator is dropped.
                while (p < n && content[p] != u',' && !atLineEnd(p))
                    ++p;
            } else {
                const qsizetype start = p;
                while (p < n && content[p] != u',' && !atLineEnd(p))
                    ++p;
                qsizetype end = p;
                while (end > start && isBlank(content[end - 1]))
                    --end;
                item = content.mid(start, end - start);
            }
            items.append(item);
            if (p < n && content[p] == u',') {
                ++p;
                continue;
            }
            break;
        }
        if (p < n && content[p] == u'\r' && p + 1 < n && content[p + 1] == u'\n')
            ++p;
        i = p + 1;
    }
    return items;
}

QString cdDirectoryFilePath()
{
    const QString relative = QStringLiteral("tarrow/cddir");
    const QString found = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, relative);
    if (!found.isEmpty())
        return found;
    // Not there: name the place it is looked for first, for the message.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + relative;
}

namespace {

constexpr qint64 kMaxLineBytes = 64 * 1024;
// Far more than any settings file holds; a larger one is not a settings file.
constexpr qint64 kMaxSettingsBytes = 1024 * 1024;

// The first line without its line end, every other character kept.
// False when the file cannot be read or holds no line at all.
bool readFirstLine(const QString &path, QString &line)
{
    QFile file;
    if (!openRegularFile(file, path))
        return false;
    // Only the first line is wanted: never read on into a huge file. The
    // line end is looked for in the decoded text, so UTF-16 files work too.
    const QByteArray bytes = file.read(kMaxLineBytes);
    if (file.error() != QFileDevice::NoError || bytes.isEmpty())
        return false;
    // In an 8-bit file the line ends first, so that a character cut at the
    // end of the bytes read cannot spoil the line's decoding.
    const auto marked = QStringConverter::encodingForData(bytes);
    const bool wide = marked && *marked != QStringConverter::Utf8;
    const qsizetype byteEnd = wide ? -1 : bytes.indexOf('\n');
    const QString text = decodeText(byteEnd < 0 ? bytes : bytes.left(byteEnd));
    const qsizetype end = text.indexOf(u'\n');
    line = end < 0 ? text : text.left(end);
    if (line.endsWith(u'\r'))
        line.chop(1);
    return true;
}

} // namespace

void ReadSettings(const QString &settingsFileName, const SettingsKeys &keys)
{
    const QString cddir = cdDirectoryFilePath();
    QString line;
    if (readFirstLine(cddir, line)) {
        globals().cdDirectory = line;
    } else {
        globals().cdDirectory.clear();
        reportUnreadable(QStringLiteral("CD directory file"), cddir);
    }

    QFile file;
    if (!openRegularFile(file, settingsFileName)) {
        reportUnreadable(QStringLiteral("settings file"), settingsFileName);
        return;
    }
    const QByteArray bytes = file.read(kMaxSettingsBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxSettingsBytes) {
        reportUnreadable(QStringLiteral("settings file"), settingsFileName);
        return;
    }
    file.close();

    const QStringList items = readSettingsItems(decodeText(bytes));
    // Pairs two at a time; a key that the file cuts short has no value and is dropped.
    for (qsizetype k = 0; k + 1 < items.size(); k += 2) {
        const QString &key = items[k];
        const QString &value = items[k + 1];
        if (key.startsWith(u'#'))
            continue;
        if (key == kTargetLanguageKey)
            globals().targetLanguageCode = value;
        for (const auto &[name, apply] : keys) {
            if (name == key && apply)
                apply(value);
        }
    }
}

} // namespace tarrow
