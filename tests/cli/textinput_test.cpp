/*
 * Checks that TextInput turns the bytes of a file or of standard input into the right text, lines
 * and warnings. The table cases decode the same bytes twice, once whole from a file and once line
 * by line from a buffer given as "-". Other tests place characters across the end of a block,
 * compare random UTF-8 read by line with the same file read whole, and go past the longest line.
 * Warnings are read after the text, because they tell what the decoding met.
 */
#include "cli/failures.h"
#include "cli/textinput.h"

#include "casename.h"
#include "shared/filebytes.h"
#include "shared/qtprinters.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <random>

using quendra::WriteFile;
using quendra::cli::TextInput;

namespace {

QByteArray Encoded(const QString &text, QStringConverter::Encoding encoding)
{
    // Without the WriteBom flag no byte order mark is written, so the cases put their own mark in
    // front. encode() gives a lazy result that becomes a QByteArray in the return, while the
    // encoder still exists.
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

class TextInputTest : public ::testing::Test {
protected:
    QString writeFile(const QByteArray &bytes)
    {
        // The counter gives every call its own name (input-1.txt, input-2.txt), so one test can
        // write many inputs and none replaces another.
        const QString path = folder.filePath(QStringLiteral("input-%1.txt").arg(++files));
        // EXPECT and not ASSERT, because ASSERT returns without a value, which a function
        // returning QString cannot do.
        EXPECT_TRUE(WriteFile(path, bytes)) << path.toStdString();
        return path;
    }

    QTemporaryDir folder;
    int files = 0;
    // Passed as standard input where a test reads from a path; it is never opened here.
    QBuffer noInput;
};

// An aggregate whose first initializer goes to the NamedCase base, so each row starts with its
// name and then follows the order of the fields.
struct DecodingCase : NamedCase {
    QByteArray bytes;
    const char *encoding;  // --encoding, empty for none
    QString text;
    QString warning;  // what the warning says after the file name, empty for none
};

// Holds a CR LF, a lone LF and a character outside the BMP. It must stay above DecodingCases,
// which is initialized from it when the program starts.
const QString Sample = QStringLiteral("Každý má právo\r\nna život 😀\n");

// Offsets in the warnings count from the start of the file, mark included: in MalformedAfterMark
// the mark takes bytes 0 to 2, "a" is byte 3 and the bad byte is 4. Each undecodable byte gives
// one U+FFFD, so the three bytes of a surrogate give three. Marks with NUL bytes need the explicit
// length 4, or the string would end at the first NUL. Literals are split before a letter such as
// "b" or "c", which would otherwise be read as part of the hex escape.
const DecodingCase DecodingCases[] = {
    {"Utf8", Sample.toUtf8(), "", Sample, {}},
    {"Utf8ByteOrderMark", "\xEF\xBB\xBF" + Sample.toUtf8(), "", Sample, {}},
    {"Utf16LittleEndianMark", "\xFF\xFE" + Encoded(Sample, QStringConverter::Utf16LE), "", Sample, {}},
    {"Utf16BigEndianMark", "\xFE\xFF" + Encoded(Sample, QStringConverter::Utf16BE), "", Sample, {}},
    {"Utf32LittleEndianMark", QByteArray("\xFF\xFE\0\0", 4) + Encoded(Sample, QStringConverter::Utf32LE), "", Sample,
     {}},
    {"Utf32BigEndianMark", QByteArray("\0\0\xFE\xFF", 4) + Encoded(Sample, QStringConverter::Utf32BE), "", Sample, {}},
    {"Utf16GivenWithoutMark", Encoded(Sample, QStringConverter::Utf16LE), "UTF-16LE", Sample, {}},
    {"Windows1250Given", "\x8A\xE8\x9D \x9E", "windows-1250", QStringLiteral("Ščť ž"), {}},
    {"MarkLaterIsALetter", "a\xEF\xBB\xBF" "b", "", QStringLiteral("a\uFEFFb"), {}},
    {"MalformedByte", "ab\xFF" "cd", "", QStringLiteral("ab\uFFFDcd"), " is not valid UTF-8 from byte offset 2 on"},
    {"MalformedAfterMark", "\xEF\xBB\xBF" "a\xC3(", "", QStringLiteral("a\uFFFD("),
     " is not valid UTF-8 from byte offset 4 on"},
    {"Surrogate", "x\xED\xA0\x80", "", QStringLiteral("x\uFFFD\uFFFD\uFFFD"), " is not valid UTF-8 from byte offset 1 on"},
    {"CutOffAtTheEnd", "ab\xE2\x82", "", QStringLiteral("ab\uFFFD\uFFFD"), " is not valid UTF-8 from byte offset 2 on"},
};

// WithParamInterface adds only the parameter; the fixture already brings ::testing::Test, which
// TestWithParam would bring a second time.
class Decoding : public TextInputTest, public ::testing::WithParamInterface<DecodingCase> {};

TEST_P(Decoding, FilesAndStandardInputGiveTheSameText)
{
    const DecodingCase &c = GetParam();
    const QString encoding = QString::fromLatin1(c.encoding);
    TextInput file(writeFile(c.bytes), noInput, encoding);
    EXPECT_EQ(file.readAll(), c.text);
    const QString warning = file.takeWarning();
    if (c.warning.isEmpty()) {
        EXPECT_TRUE(warning.isEmpty()) << warning.toStdString();
    } else {
        // Only the part before the first semicolon is compared, so the advice that may follow it
        // can change freely.
        EXPECT_EQ(warning.section(QLatin1Char(';'), 0, 0), "warning: " + file.name() + c.warning);
    }
    EXPECT_TRUE(file.takeWarning().isEmpty());  // once

    QByteArray bytes = c.bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TextInput standardInput(QStringLiteral("-"), buffer, encoding);
    QString lines;
    QString line;
    // Each line read is closed with "|", so empty lines and the number of lines show in the
    // comparison. The Sample gives "Každý má právo|na život 😀|".
    while (standardInput.readLine(line))
        lines += line + '|';
    QString expected = c.text;
    // CR LF has to be replaced before LF, or its CR would be left in the expected text.
    expected.replace(QLatin1String("\r\n"), QLatin1String("|")).replace(QLatin1Char('\n'), QLatin1Char('|'));
    // Text without a final break still ends in a line of its own, so "ab" is expected as "ab|".
    if (!expected.endsWith('|'))
        expected += '|';
    EXPECT_EQ(lines, expected);
    if (!c.warning.isEmpty()) {
        EXPECT_TRUE(standardInput.takeWarning().startsWith("warning: standard input" + c.warning));
    }
}

INSTANTIATE_TEST_SUITE_P(TextInput, Decoding, ::testing::ValuesIn(DecodingCases), CaseName());

struct BoundaryCase : NamedCase {
    QStringConverter::Encoding encoding;
    QByteArray mark;
};

class BlockBoundaries : public TextInputTest, public ::testing::WithParamInterface<BoundaryCase> {};

// Characters of every UTF-8 length and a surrogate pair, and a CR LF, placed
// at every offset around the end of the first block.
TEST_P(BlockBoundaries, NoCharacterOrLineBreakIsCut)
{
    const BoundaryCase &c = GetParam();
    const QString tail = QStringLiteral("é€😀\r\nend");
    // Bytes in one code unit of the encoding, to turn the block size into a number of "x"
    // characters.
    const qsizetype unit = c.encoding == QStringConverter::Utf8 ? 1 : c.encoding == QStringConverter::Utf32LE ? 4 : 2;
    for (qsizetype shift = 0; shift < 8; ++shift) {
        // With UTF-8 and shift 0 the tail starts 8 bytes before BlockSize: é takes 2 bytes and €
        // 3, so the 4 bytes of the emoji start at BlockSize - 3 and the last one lies past the
        // boundary. Larger shifts move the cut into € and then é.
        const QString text = QString(TextInput::BlockSize / unit - 8 + shift, QLatin1Char('x')) + tail;
        const QString path = writeFile(c.mark + Encoded(text, c.encoding));

        TextInput pieces(path, noInput);
        QString whole;
        QString piece;
        while (pieces.readPiece(piece)) {
            // A piece ending in a high surrogate would have split a pair. back() needs a
            // character, so readPiece must not return true with an empty piece.
            EXPECT_FALSE(piece.back().isHighSurrogate()) << "shift " << shift;
            whole += piece;
        }
        EXPECT_EQ(whole, text) << "shift " << shift;
        EXPECT_TRUE(pieces.takeWarning().isEmpty()) << "shift " << shift;

        TextInput lines(path, noInput);
        QString first;
        QString second;
        ASSERT_TRUE(lines.readLine(first));
        ASSERT_TRUE(lines.readLine(second));
        EXPECT_EQ(first + "\r\n" + second, text) << "shift " << shift;
        EXPECT_FALSE(lines.readLine(second));
    }
}

INSTANTIATE_TEST_SUITE_P(TextInput, BlockBoundaries,
                         ::testing::Values(BoundaryCase{"Utf8", QStringConverter::Utf8, {}},
                                           BoundaryCase{"Utf16LE", QStringConverter::Utf16LE, "\xFF\xFE"},
                                           BoundaryCase{"Utf16BE", QStringConverter::Utf16BE, "\xFE\xFF"},
                                           BoundaryCase{"Utf32LE", QStringConverter::Utf32LE,
                                                        QByteArray("\xFF\xFE\0\0", 4)}),
                         CaseName());

// The whole text split at its line breaks, a CR before a LF dropped, as
// readLine gives it.
QStringList LinesOf(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // The last element has no LF after it, so a CR at its end is text and stays: "a\r\nb\r" gives
    // "a" and "b\r".
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].endsWith(QLatin1Char('\r')))
            lines[i].chop(1);
    }
    // A final LF ends the last line and starts no new one, and empty text has no lines at all.
    if (lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// UTF-8 is split into lines before it is decoded: lines of letters of every
// length, malformed bytes of every kind and breaks of every kind, over several
// blocks, give the lines and the warning that the whole decoded text gives.
TEST_F(TextInputTest, LinesOfUtf8AreTheLinesOfTheDecodedText)
{
    const QByteArray pieces[] = {"word ", "\n", "\r\n", "\r", "\xC3\xA9", "\xD0\x96", "\xE2\x82\xAC", "\xEF\xBB\xBF",
                                 "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xEF\xBF\xBE", "\xFF", "\x80", "\xC0\x80",
                                 "\xC3", "\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF0\x9F\x98", "\xF5"};
    // The fixed seed lets a failing round be run again with the same bytes.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        // the malformed pieces (from "\xFF" on) are rare in most rounds, so
        // that a warning comes from far in too
        const size_t kinds = round % 4 == 0 ? std::size(pieces) : 11;
        QByteArray bytes;
        const qsizetype size = round % 2 ? 3 * TextInput::BlockSize : 2000;
        while (bytes.size() < size) {
            const size_t kind = random() % 64 == 0 ? random() % std::size(pieces) : random() % kinds;
            // Kind 0 gives a run of 0 to 299 equal letters. Neighbouring pieces may join into
            // something else, as "\xC3" and "\x80" do into one valid letter, so the expected lines
            // are taken from the decoded whole and not from the pieces.
            bytes += kind == 0 ? QByteArray(qsizetype(random() % 300), 'a' + char(random() % 26)) : pieces[kind];
        }
        if (round % 3 == 0)
            bytes += '\n';
        const QString path = writeFile(bytes);
        TextInput whole(path, noInput);
        const QString text = whole.readAll();
        TextInput lines(path, noInput);
        QStringList read;
        QString line;
        while (lines.readLine(line))
            read.append(line);
        ASSERT_EQ(read, LinesOf(text)) << "round " << round;
        EXPECT_EQ(lines.lineNumber(), read.size()) << "round " << round;
        EXPECT_EQ(lines.takeWarning(), whole.takeWarning()) << "round " << round;
    }
}

TEST_F(TextInputTest, MalformedByteFarInIsCountedFromTheStart)
{
    // The bad byte lies past three full blocks, so an offset counted within one block would be
    // wrong.
    const qsizetype offset = 3 * TextInput::BlockSize + 5;
    TextInput input(writeFile(QByteArray(offset, 'a') + "\xC3" + QByteArray(10, 'b')), noInput);
    // The lone lead byte becomes one U+FFFD and the 10 letters after it are kept, hence offset +
    // 11.
    EXPECT_EQ(input.readAll().size(), offset + 11);
    EXPECT_TRUE(input.takeWarning().contains(QStringLiteral("from byte offset %1 on").arg(offset)));
}

TEST_F(TextInputTest, TooLongALineIsAnErrorNotAnAllocationFailure)
{
    QByteArray line(TextInput::LongestLine + 10, 'a');
    QBuffer buffer(&line);
    buffer.open(QIODevice::ReadOnly);
    TextInput input(QStringLiteral("-"), buffer);
    QString text;
    EXPECT_THROW(input.readLine(text), quendra::cli::CommandFailure);
}

// The bound is in characters: a line of more bytes than that, but fewer
// characters, is read, and so are the lines after it.
TEST_F(TextInputTest, LongestLineIsCountedInCharacters)
{
    // At two bytes a letter this is about 16 bytes more than LongestLine, but only about half as
    // many characters.
    const qsizetype letters = TextInput::LongestLine / 2 + 8;
    QByteArray bytes;
    bytes.reserve(2 * letters + 16);
    for (qsizetype i = 0; i < letters; ++i)
        bytes += "\xC3\xA9";
    bytes += "\nnext\n";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TextInput input(QStringLiteral("-"), buffer);
    QString line;
    ASSERT_TRUE(input.readLine(line));
    EXPECT_EQ(line.size(), letters);
    EXPECT_EQ(line.count(QChar(0xE9)), letters);
    // The next line shows that the long one was consumed exactly up to its break.
    ASSERT_TRUE(input.readLine(line));
    EXPECT_EQ(line, "next");
    EXPECT_FALSE(input.readLine(line));
}

TEST_F(TextInputTest, UnknownEncodingIsAMistakeOfTheCommandLine)
{
    EXPECT_THROW(TextInput::checkEncoding(QStringLiteral("no-such-encoding")), quendra::cli::UsageError);
    EXPECT_NO_THROW(TextInput::checkEncoding(QStringLiteral("ISO-8859-2")));
    // No encoding given is no mistake.
    EXPECT_NO_THROW(TextInput::checkEncoding(QString()));
}

}  // namespace
