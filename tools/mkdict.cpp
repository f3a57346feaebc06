// mkdict: builds the sample dictionaries from the plain-text sources in data/,
// through the frame's own data layer, so the schema lives in one place.
//
//   mkdict <datadir> <outdir>        French.mdb, SpanishDict.mdb, User.mdb and
//                                    recordings.tsv (what to record, and how)
//   mkdict --bench <path> <rows>     a generated dictionary for benchmarks
//   mkdict --from-access <in> <out>  the conversion of a dictionary in Access
//                                    format, as the games make it themselves
//
// Every source is read and checked before anything is written, and the outputs
// appear under their names only once all of them are complete.
#include "data/access.h"
#include "data/datacontrol.h"
#include "data/dictionary.h"
#include "sound/sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// A fault in a source file; the message names the file and the line.
class SourceError : public std::runtime_error {
public:
    // The message is stored as UTF-8 through toStdString, so main can print it with what().
    explicit SourceError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Holds one kept source line. number is its 1-based position in the file, counted before blank and
// comment lines are dropped, so messages point at the real line.
struct Line {
    int number;
    QString text;
};

struct WordRow {
    // These are indexed in the order of kWordFields. The code below reads index 0 (home word), 3
    // (target word) and 6 (category).
    QString fields[7]; // HomeWord, HomeType, HomeDesc, TargetWord, TargetType, TargetDesc, Category
    // Generated benchmark rows use 0 here.
    int line;
};

struct Letter {
    QString letter;
    int line;
};

// Holds the paths of one dictionary's word file and letters file, kept so errors and manifest
// origins can name them.
struct Source {
    QString file;
    std::vector<WordRow> words;
    QString lettersFile;
    std::vector<Letter> letters;
};

// One recording to make; `origin` says which source line asked for it.
struct Recording {
    // The path is also the manifest's key. voice is the language code written beside it.
    QString path;
    QString voice;
    QString text;
    QString origin;
};

// writeWords pairs these column names with WordRow::fields by index.
const char *const kWordFields[7] = {"HomeWord", "HomeType", "HomeDesc", "TargetWord", "TargetType", "TargetDesc",
                                    "Category"};

// Builds a "file:line" reference such as "french-words.tsv:12" for messages and manifest origins.
QString at(const QString &file, int line) { return file + QLatin1Char(':') + QString::number(line); }

// The non-blank lines of a UTF-8 text file that are not comments ("#").
std::vector<Line> readLines(const QString &path)
{
    // The file is read as raw bytes first, so each line can be decoded on its own and a bad byte
    // reported with its line number.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SourceError(path + QStringLiteral(": cannot be read: ") + file.errorString());
    QByteArray bytes = file.readAll();
    // The UTF-8 byte-order mark is dropped so it does not stick to the first line's first field or
    // hide a "#" comment there.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    std::vector<Line> lines;
    const QList<QByteArray> raw = bytes.split('\n');
    for (int i = 0; i < raw.size(); ++i) {
        // A trailing CR is removed so files with CRLF endings read the same. A final newline
        // leaves an empty last piece, which is skipped as blank.
        QByteArray one = raw.at(i);
        if (one.endsWith('\r'))
            one.chop(1);
        // A fresh decoder per line means hasError reflects only this line.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(one);
        if (decoder.hasError())
            throw SourceError(at(path, i + 1) + QStringLiteral(": the line is not valid UTF-8"));
        // A line counts as a comment only when "#" is its very first character. An indented "#"
        // line is kept as data.
        if (text.trimmed().isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        lines.push_back({i + 1, text});
    }
    return lines;
}

QStringList readCategories(const QString &path)
{
    QStringList categories;
    for (const Line &line : readLines(path)) {
        const QString name = line.text.trimmed();
        // trimmed() has already removed tabs at the ends, so only a tab inside the name is
        // refused.
        if (name.contains(QLatin1Char('\t')))
            throw SourceError(at(path, line.number) + QStringLiteral(": expected one category name per line"));
        // Duplicates are found ignoring case, so "Animals" and "animals" clash. readWords,
        // however, matches a word's category with case.
        if (categories.contains(name, Qt::CaseInsensitive))
            throw SourceError(at(path, line.number) + QStringLiteral(": the category \"%1\" is listed twice").arg(name));
        categories << name;
    }
    if (categories.isEmpty())
        throw SourceError(path + QStringLiteral(": no categories"));
    return categories;
}

std::vector<Letter> readLetters(const QString &path)
{
    std::vector<Letter> letters;
    QSet<QString> seen;
    for (const Line &line : readLines(path)) {
        const QString letter = line.text.trimmed();
        // size() counts UTF-16 units, so anything that is not a single unit is refused, for
        // example a base letter plus a combining mark.
        if (letter.size() != 1)
            throw SourceError(at(path, line.number) +
                              QStringLiteral(": expected one letter per line, found \"%1\"").arg(letter));
        // Letters are compared exactly, so "a" and "A" can both be listed.
        if (seen.contains(letter))
            throw SourceError(at(path, line.number) + QStringLiteral(": the letter \"%1\" is listed twice").arg(letter));
        seen.insert(letter);
        letters.push_back({letter, line.number});
    }
    if (letters.empty())
        throw SourceError(path + QStringLiteral(": no letters"));
    return letters;
}

std::vector<WordRow> readWords(const QString &path, const QStringList &categories)
{
    std::vector<WordRow> rows;
    for (const Line &line : readLines(path)) {
        // Splitting keeps empty pieces, so an empty column still counts toward the seven and one
        // extra tab makes eight.
        const QStringList fields = line.text.split(QLatin1Char('\t'));
        if (fields.size() != 7)
            throw SourceError(at(path, line.number) +
                              QStringLiteral(": expected 7 fields separated by tabs (HomeWord, HomeType, HomeDesc, "
                                             "TargetWord, TargetType, TargetDesc, Category), found %1")
                                  .arg(fields.size()));
        WordRow row;
        row.line = line.number;
        for (int i = 0; i < 7; ++i)
            row.fields[i] = fields.at(i).trimmed();
        // A row may leave one side empty, but not both.
        if (row.fields[0].isEmpty() && row.fields[3].isEmpty())
            throw SourceError(at(path, line.number) + QStringLiteral(": both words are empty"));
        // The category must match a listed name exactly, including case.
        if (!categories.contains(row.fields[6]))
            throw SourceError(at(path, line.number) +
                              QStringLiteral(": the category \"%1\" is not in the list of categories").arg(row.fields[6]));
        rows.push_back(row);
    }
    if (rows.empty())
        throw SourceError(path + QStringLiteral(": no word pairs"));
    return rows;
}

// Null for an empty text, so an empty word reads as missing, not as "".
QVariant textValue(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// The recording of a word, relative to the CD directory, by the games' own rule.
QString recordingPath(const QString &folder, const QString &word, qint64 id)
{
    // Only "home" is special. It goes to the home area with no sub-folder, while any other folder,
    // such as "FR", becomes the sub-folder under target. The empty first argument keeps the result
    // relative.
    const bool home = folder == QLatin1String("home");
    return tarrow::wordSoundPath(QString(), home ? QStringLiteral("home") : QStringLiteral("target"),
                                 home ? QString() : folder, word, QString::number(id));
}

// Collects recordings in first-seen order. m_index maps each path to its position in m_recordings,
// and text() writes them out in that order.
class Manifest {
public:
    void add(const Recording &recording)
    {
        // A path named a second time is kept once, but only if it says the same text in the same
        // voice. Otherwise the build stops and names both source lines.
        const auto found = m_index.constFind(recording.path);
        if (found != m_index.constEnd()) {
            const Recording &earlier = m_recordings[std::size_t(*found)];
            if (earlier.text != recording.text || earlier.voice != recording.voice)
                throw SourceError(recording.origin + QStringLiteral(": the recording %1 would say \"%2\", but %3 "
                                                                    "gives it \"%4\"; keep the home words of the "
                                                                    "dictionaries in the same order")
                                                         .arg(recording.path, recording.text, earlier.origin,
                                                              earlier.text));
            return;
        }
        // The index is taken before push_back, so it equals the new element's position.
        m_index.insert(recording.path, int(m_recordings.size()));
        m_recordings.push_back(recording);
    }
    // Letters are shared by all tables: the first table to name one voices it.
    void addLetter(const QString &letter, const QString &voice, const QString &origin)
    {
        const QString path = QStringLiteral("letters/") + letter;
        // A letter seen again is silently ignored, whatever its voice. writeSamples adds the home
        // letters first, so shared letters keep "en".
        if (!m_index.contains(path)) {
            m_index.insert(path, int(m_recordings.size()));
            m_recordings.push_back({path, voice, letter, origin});
        }
    }
    QByteArray text() const
    {
        QByteArray out;
        for (const Recording &r : m_recordings)
            out += (r.path + QLatin1Char('\t') + r.voice + QLatin1Char('\t') + r.text + QLatin1Char('\n')).toUtf8();
        return out;
    }

private:
    std::vector<Recording> m_recordings;
    QHash<QString, int> m_index;
};

void writeLetters(const QString &path, const QString &table, const std::vector<Letter> &letters)
{
    // Every writer below follows the same sequence: refresh, beginBatch, then addNew, setField and
    // update for each row, then commitBatch. Letter IDs count from 1 in source order.
    tarrow::DataControl control(QStringLiteral("dbLetters"), path, table, 1);
    control.refresh();
    control.beginBatch();
    int id = 1;
    for (const Letter &letter : letters) {
        control.addNew();
        control.setField(QStringLiteral("ID"), id++);
        control.setField(QStringLiteral("Word"), letter.letter);
        control.update();
    }
    control.commitBatch();
}

void writeCategories(const QString &path, const QStringList &categories)
{
    tarrow::DataControl control(QStringLiteral("dbCat"), path, QStringLiteral("Categories"), 1);
    control.refresh();
    control.beginBatch();
    for (const QString &category : categories) {
        control.addNew();
        control.setField(QStringLiteral("Category"), category);
        control.update();
    }
    control.commitBatch();
}

// Writes the Words rows and returns the WordID that the database gave each.
std::vector<qint64> writeWords(const QString &path, const std::vector<WordRow> &rows)
{
    std::vector<qint64> ids;
    ids.reserve(rows.size());
    tarrow::DataControl control(QStringLiteral("dbData"), path, QStringLiteral("Words"), 1);
    control.refresh();
    control.beginBatch();
    for (const WordRow &row : rows) {
        control.addNew();
        for (int i = 0; i < 7; ++i)
            control.setField(QLatin1String(kWordFields[i]), textValue(row.fields[i]));
        // Sizes count the UTF-16 units of the trimmed word. An empty word gets a null size,
        // matching its null text.
        control.setField(QStringLiteral("HomeSize"),
                         row.fields[0].isEmpty() ? QVariant() : QVariant(int(row.fields[0].size())));
        control.setField(QStringLiteral("TargetSize"),
                         row.fields[3].isEmpty() ? QVariant() : QVariant(int(row.fields[3].size())));
        control.update();
        bool ok = false;
        // WordID is read back after update as the value the database assigned. It must convert to
        // an integer, or the build fails.
        const qint64 id = control.value(QStringLiteral("WordID")).toLongLong(&ok);
        if (!ok)
            throw tarrow::DataError(path + QStringLiteral(": the database gave no WordID"));
        ids.push_back(id);
    }
    control.commitBatch();
    return ids;
}

// Default: the home words with their WordID as ID, so their recordings match.
void writeDefault(const QString &path, const std::vector<QString> &words, const std::vector<qint64> &ids)
{
    tarrow::DataControl control(QStringLiteral("dbWords"), path, QStringLiteral("Default"), 1);
    control.refresh();
    control.beginBatch();
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Rows without a home word are skipped. words and ids stay parallel by index, so the
        // remaining rows still get their own WordID.
        if (words[i].isEmpty())
            continue;
        control.addNew();
        control.setField(QStringLiteral("Word"), words[i]);
        control.setField(QStringLiteral("ID"), ids[i]);
        control.update();
    }
    control.commitBatch();
}

struct Dictionary {
    QString fileName;
    QString targetFolder;
    QString targetVoice;
    Source source;
};

void writeDictionary(const QString &path, const Dictionary &dictionary, const std::vector<Letter> &homeLetters,
                     const QStringList &categories, Manifest &manifest)
{
    // Words must be written before Default, since Default needs the WordIDs. Manifest entries are
    // added last for the same reason.
    tarrow::createDictionaryFile(path);
    const std::vector<WordRow> &rows = dictionary.source.words;
    const std::vector<qint64> ids = writeWords(path, rows);
    std::vector<QString> homeWords;
    homeWords.reserve(rows.size());
    for (const WordRow &row : rows)
        homeWords.push_back(row.fields[0]);
    writeDefault(path, homeWords, ids);
    writeCategories(path, categories);
    writeLetters(path, QStringLiteral("HomeLetters"), homeLetters);
    writeLetters(path, QStringLiteral("TargetLetters"), dictionary.source.letters);

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString origin = at(dictionary.source.file, rows[i].line);
        const QString &home = rows[i].fields[0];
        const QString &target = rows[i].fields[3];
        if (!home.isEmpty())
            manifest.add({recordingPath(QStringLiteral("home"), home, ids[i]), QStringLiteral("en"), home, origin});
        if (!target.isEmpty())
            manifest.add({recordingPath(dictionary.targetFolder, target, ids[i]), dictionary.targetVoice, target,
                          origin});
    }
}

// The output is written as a sibling with ".part" added, for example "French.mdb.part".
QString partName(const QString &path) { return path + QStringLiteral(".part"); }

void commitPart(const QString &path)
{
    // The old file is removed first because QFile::rename does not replace an existing file.
    QFile::remove(path);
    if (!QFile::rename(partName(path), path))
        throw std::runtime_error((path + QStringLiteral(": cannot be written")).toStdString());
}

// This forward declaration lets buildSamples appear first.
void writeSamples(const std::vector<Dictionary> &dictionaries, const std::vector<Letter> &homeLetters,
                  const QString &homeLettersFile, const QStringList &categories, const QStringList &outputs);

int buildSamples(const QString &dataDir, const QString &outDir)
{
    const QDir data(dataDir);
    const QString categoriesFile = data.filePath(QStringLiteral("categories.txt"));
    const QString homeLettersFile = data.filePath(QStringLiteral("home-letters.txt"));

    // Read and check every source first: a fault leaves the outputs untouched.
    const QStringList categories = readCategories(categoriesFile);
    const std::vector<Letter> homeLetters = readLetters(homeLettersFile);
    // Each entry holds the output name, target folder and target voice. Its source is filled in
    // below from the stem at the same index.
    std::vector<Dictionary> dictionaries = {
        {QStringLiteral("French.mdb"), QStringLiteral("FR"), QStringLiteral("fr"), {}},
        {QStringLiteral("SpanishDict.mdb"), QStringLiteral("SP"), QStringLiteral("es"), {}},
    };
    const QString stems[] = {QStringLiteral("french"), QStringLiteral("spanish")};
    for (std::size_t i = 0; i < dictionaries.size(); ++i) {
        Source &source = dictionaries[i].source;
        source.file = data.filePath(stems[i] + QStringLiteral("-words.tsv"));
        source.words = readWords(source.file, categories);
        source.lettersFile = data.filePath(stems[i] + QStringLiteral("-letters.txt"));
        source.letters = readLetters(source.lettersFile);
    }

    // The output folder is created only after every source has been read, so a source fault
    // creates nothing.
    if (!QDir().mkpath(outDir))
        throw std::runtime_error((outDir + QStringLiteral(": cannot create the folder")).toStdString());
    const QDir out(outDir);
    // The order here matters: writeSamples expects the dictionaries first, then User.mdb, then the
    // manifest.
    QStringList outputs;
    for (const Dictionary &dictionary : dictionaries)
        outputs << out.filePath(dictionary.fileName);
    outputs << out.filePath(QStringLiteral("User.mdb")) << out.filePath(QStringLiteral("recordings.tsv"));
    try {
        writeSamples(dictionaries, homeLetters, homeLettersFile, categories, outputs);
    } catch (...) {
        for (const QString &path : outputs)
            QFile::remove(partName(path));
        throw;
    }
    for (const QString &path : outputs)
        commitPart(path);
    return 0;
}

// outputs: the dictionaries in order, then User.mdb, then the manifest.
void writeSamples(const std::vector<Dictionary> &dictionaries, const std::vector<Letter> &homeLetters,
                  const QString &homeLettersFile, const QStringList &categories, const QStringList &outputs)
{
    // One manifest spans both dictionaries, so their shared home recordings are checked against
    // each other.
    Manifest manifest;
    for (std::size_t i = 0; i < dictionaries.size(); ++i)
        writeDictionary(partName(outputs.at(int(i))), dictionaries[i], homeLetters, categories, manifest);
    // User.mdb sits at index dictionaries.size(), which is 2 here.
    tarrow::createUserDictionaryFile(partName(outputs.at(int(dictionaries.size()))));

    // Home letters go in first, so a letter shared with a target table keeps the "en" voice.
    for (const Letter &letter : homeLetters)
        manifest.addLetter(letter.letter, QStringLiteral("en"), at(homeLettersFile, letter.line));
    for (const Dictionary &dictionary : dictionaries) {
        for (const Letter &letter : dictionary.source.letters)
            manifest.addLetter(letter.letter, dictionary.targetVoice, at(dictionary.source.lettersFile, letter.line));
    }
    const QString manifestPath = outputs.last();
    QFile file(partName(manifestPath));
    // flush is checked here; the file is closed when `file` goes out of scope.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(manifest.text()) < 0 || !file.flush())
        throw std::runtime_error((manifestPath + QStringLiteral(": cannot be written")).toStdString());
}

// A fixed generator, so every benchmark run sees the same words.
struct Generator {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::uint32_t next()
    {
        // The unsigned multiply-add wraps modulo 2^64. The shift returns the state's top 31 bits.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t(state >> 33);
    }
    QString word()
    {
        const int length = 3 + int(next() % 11); // 3 to 13
        QString text(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            text[i] = QLatin1Char(char('a' + next() % 26));
        return text;
    }
};

int buildBench(const QString &path, const QString &rowsText)
{
    bool ok = false;
    // toInt fails on non-numbers and on values too large for an int. Zero and negative counts are
    // refused too.
    const int rows = rowsText.toInt(&ok);
    if (!ok || rows < 1)
        throw std::runtime_error(("the row count must be a whole number above 0, not \"" + rowsText + "\"").toStdString());
    const QString part = partName(path);
    try {
        tarrow::createDictionaryFile(part);

        std::vector<Letter> letters;
        for (char c = 'a'; c <= 'z'; ++c)
            letters.push_back({QString(QLatin1Char(c)), 0});
        writeLetters(part, QStringLiteral("HomeLetters"), letters);
        writeLetters(part, QStringLiteral("TargetLetters"), letters);
        writeCategories(part, {QStringLiteral("Words")});

        Generator generator;
        // Generated rows fill only the two words and the category. Every other field stays empty
        // and is stored as null.
        std::vector<WordRow> words(static_cast<std::size_t>(rows));
        for (WordRow &row : words) {
            row.fields[0] = generator.word();
            row.fields[3] = generator.word();
            row.fields[6] = QStringLiteral("Words");
            row.line = 0;
        }
        const std::vector<qint64> ids = writeWords(part, words);
        std::vector<QString> homeWords;
        homeWords.reserve(words.size());
        for (const WordRow &row : words)
            homeWords.push_back(row.fields[0]);
        writeDefault(part, homeWords, ids);
    } catch (...) {
        // A failure removes only the .part file, so any earlier file at path is left as it was.
        QFile::remove(part);
        throw;
    }
    commitPart(path);
    return 0;
}

// The Access file stays as it is; out is replaced only once the conversion
// is complete (the next run removes what a killed one left beside it). A
// result that the games cannot play is said, not refused: a user dictionary
// or a teacher's own tables may be wanted as they are.
int convertFromAccess(const QString &in, const QString &out)
{
    const QFileInfo source(in), target(out);
    // canonicalFilePath is empty for a missing file, so the check applies only when out already
    // exists. It catches the same file reached by another path or a link.
    if (target.exists() && target.canonicalFilePath() == source.canonicalFilePath())
        throw std::runtime_error(
            (out + QStringLiteral(": must be another file than the Access file (a game converts a dictionary where "
                                  "it lies by itself, and keeps the original beside it)"))
                .toStdString());
    tarrow::convertAccessFile(in, out);
    const QString problem = tarrow::dictionaryFileProblem(out);
    // A problem is reported as a note and the exit code stays 0.
    if (!problem.isEmpty())
        std::fprintf(stderr, "mkdict: note: %s is converted, but it is no dictionary the games can play: %s\n",
                     qPrintable(out), qPrintable(problem));
    return 0;
}

int usage()
{
    std::fputs("usage: mkdict <datadir> <outdir>\n"
               "       mkdict --bench <path> <rows>\n"
               "       mkdict --from-access <in.mdb> <out.mdb>\n",
               stderr);
    // Exit code 2 marks a usage error, while 1 marks a failed build.
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program name.
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 3 && args.at(0) == QLatin1String("--bench"))
            return buildBench(args.at(1), args.at(2));
        if (args.size() == 3 && args.at(0) == QLatin1String("--from-access"))
            return convertFromAccess(args.at(1), args.at(2));
        // A pair of arguments whose first starts with "--" falls through to usage, so such a
        // folder name cannot be used as datadir.
        if (args.size() == 2 && !args.at(0).startsWith(QLatin1String("--")))
            return buildSamples(args.at(0), args.at(1));
        return usage();
    } catch (const std::exception &error) {
        // Any error derived from std::exception ends here and gives exit code 1.
        std::fprintf(stderr, "mkdict: %s\n", error.what());
        return 1;
    }
}
