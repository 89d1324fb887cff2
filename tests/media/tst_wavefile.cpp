// SPDX-License-Identifier: MIT
//
// The layouts of WAVE file that common tools write, built here byte by byte: which of them the
// reader takes, and what it hands on to be played.

#include "LittleEndian.h"

#include "media/PcmConversion.h"
#include "media/WaveFile.h"

#include <QTest>

#include <cstring>
#include <limits>

namespace {

using LittleEndian::le16;
using LittleEndian::le32;

// Copies each float's four bytes as they lie in memory, so they match the order of a WAVE file on
// a little-endian machine. memcpy keeps the exact bit pattern, NaN and infinity included.
QByteArray floats(std::initializer_list<float> values)
{
    QByteArray bytes;
    for (float value : values) {
        char raw[4];
        std::memcpy(raw, &value, 4);
        bytes.append(raw, 4);
    }
    return bytes;
}

constexpr quint16 PcmTag = 1;
constexpr quint16 FloatTag = 3;
constexpr quint16 Extensible = 0xFFFE;
constexpr quint32 Rate = 44100;

// The GUID of a sub-format: an old format tag in the family of the extensible layout.
QByteArray subFormat(quint16 tag)
{
    // The length 14 is passed because the literal starts with zero bytes, which would otherwise
    // end it at once. With the two bytes of the tag it makes the 16 bytes of a GUID.
    return le16(tag) + QByteArray("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 14);
}

// The plain 16-byte format: tag, channels, rate, byte rate, block size, bits.
QByteArray plainFormat(quint16 tag, quint16 channels, quint16 bits)
{
    // Bytes in one frame: 2 channels of 16 bits give 4. The division rounds down, so the 12-bit
    // mono row carries a block size of 1.
    const quint16 align = quint16(channels * bits / 8);
    return le16(tag) + le16(channels) + le32(Rate) + le32(Rate * align) + le16(align) +
           le16(bits);
}

// The extensible one as sox and most editors write it: the plain part under the extensible tag,
// then the size of the extension (22), the valid bits, the speaker positions and the sub-format.
QByteArray extensibleFormat(quint16 channels, quint16 bits, quint16 validBits, quint32 speakers,
                            const QByteArray& sub)
{
    // The 22 counts what follows it: 2 bytes of valid bits, 4 of speaker positions and 16 of
    // sub-format. The whole format is then 16 + 2 + 22 = 40 bytes.
    return plainFormat(Extensible, channels, bits) + le16(22) + le16(validBits) + le32(speakers) +
           sub;
}

// Whatever is passed as before goes in untouched between the format and the data, so it must be
// whole chunks with their own headers and padding.
QByteArray wave(const QByteArray& format, const QByteArray& data, const QByteArray& before = {})
{
    QByteArray body = "WAVE" + QByteArray("fmt ") + le32(quint32(format.size())) + format + before +
                      "data" + le32(quint32(data.size())) + data;
    // Chunks start on even offsets. The padding byte is left out of the data chunk's own size but
    // counted in the RIFF size, which is taken afterwards.
    if (data.size() % 2)
        body += '\0';
    return "RIFF" + le32(quint32(body.size())) + body;
}

// A float file carries a fact chunk (its length in frames) before the sound.
QByteArray fact(quint32 frames) { return "fact" + le32(4) + le32(frames); }

} // namespace

// Qt Test runs each test function once for every row that its _data partner adds. QFETCH finds a
// value by column name, so names and types must agree between the two.
class TestWaveFile : public QObject {
    Q_OBJECT

private slots:
    void layouts_data();
    void layouts();
    void playedSound_data();
    void playedSound();
    void widened24To32_data();
    void widened24To32();
};

void TestWaveFile::layouts_data()
{
    // Each row below must stream its values in this column order and with exactly these types.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("bits");       // what the player is handed, when accepted
    QTest::addColumn<bool>("floating");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QByteArray>("frames");

    const QByteArray s16("\x01\x02\x03\x04", 4);
    const QByteArray s24("\x01\x02\x03\x04\x05\x06", 6);
    // The two samples of s24, each with a zero byte in front, which is the lowest byte in
    // little-endian order.
    const QByteArray s32("\0\x01\x02\x03\0\x04\x05\x06", 8);
    const QByteArray sound = floats({0.5f, -0.25f});
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    QTest::newRow("plain 16-bit PCM") << wave(plainFormat(PcmTag, 1, 16), s16) << true << 16 << false
                                      << 1 << s16;
    QTest::newRow("extensible 16-bit PCM, stereo")
        << wave(extensibleFormat(2, 16, 16, 3, subFormat(PcmTag)), s16) << true << 16 << false << 2
        << s16;
    QTest::newRow("extensible 24-bit PCM, as sox writes it")
        << wave(extensibleFormat(1, 24, 24, 4, subFormat(PcmTag)), s24) << true << 24 << false << 1
        << s24;
    // The player is told 32 bits, the size of the container, not the 24 that are valid, and the
    // bytes pass through unchanged.
    QTest::newRow("extensible 24 valid bits in 32")
        << wave(extensibleFormat(1, 32, 24, 4, subFormat(PcmTag)), s32) << true << 32 << false << 1
        << s32;
    QTest::newRow("extensible PCM without speaker positions")
        << wave(extensibleFormat(2, 16, 16, 0, subFormat(PcmTag)), s16) << true << 16 << false << 2
        << s16;
    // The le16(0) is an empty extension size, making the format 18 bytes long. The fact chunk's 2
    // matches two mono samples of 4 bytes.
    QTest::newRow("plain 32-bit float, with its fact chunk")
        << wave(plainFormat(FloatTag, 1, 32) + le16(0), sound, fact(2)) << true << 32 << true << 1
        << sound;
    QTest::newRow("extensible 32-bit float")
        << wave(extensibleFormat(1, 32, 32, 4, subFormat(FloatTag)), sound, fact(2)) << true << 32
        << true << 1 << sound;
    // Only the three bad samples change; 0.5 stays. The comparison is by bytes, so even minus
    // infinity must become positive zero. This format has neither an extension size nor a fact
    // chunk.
    QTest::newRow("float samples that are no numbers are silenced")
        << wave(plainFormat(FloatTag, 1, 32), floats({0.5f, nan, inf, -inf})) << true << 32 << true
        << 1 << floats({0.5f, 0.0f, 0.0f, 0.0f});

    // layouts() returns before it reads the last four columns of a refused file, but a row must
    // still fill them all.
    const auto refused = [&](const char* name, const QByteArray& file) {
        QTest::newRow(name) << file << false << 0 << false << 0 << QByteArray();
    };
    refused("extensible, a compressed sub-format",
            wave(extensibleFormat(1, 16, 16, 4, subFormat(2)), s16));
    // The first two bytes still say PCM, so the reader has to look at the other 14 to tell this
    // one apart.
    refused("extensible, a sub-format of another family",
            wave(extensibleFormat(1, 16, 16, 4, le16(PcmTag) + QByteArray(14, '\x55')), s16));
    refused("extensible without its extension", wave(plainFormat(Extensible, 1, 16), s16));
    // The format is 40 bytes long like a good one, but the extension size in it says 0.
    refused("extensible, an extension too short",
            wave(plainFormat(Extensible, 1, 16) + le16(0) + QByteArray(22, '\0'), s16));
    refused("extensible, more valid bits than the container",
            wave(extensibleFormat(1, 16, 24, 4, subFormat(PcmTag)), s16));
    refused("extensible, no valid bits", wave(extensibleFormat(1, 16, 0, 4, subFormat(PcmTag)), s16));
    refused("extensible, a block size that does not fit", [&] {
        QByteArray format = extensibleFormat(1, 24, 24, 4, subFormat(PcmTag));
        // The block size sits at offset 12, after tag (2), channels (2), rate (4) and byte rate
        // (4). It becomes 4 where 24-bit mono needs 3.
        format.replace(12, 2, le16(4));
        return wave(format, s24);
    }());
    refused("extensible 12-bit PCM", wave(extensibleFormat(1, 12, 12, 4, subFormat(PcmTag)), s24));
    refused("64-bit float", wave(plainFormat(FloatTag, 1, 64), s32));
    refused("16-bit float", wave(plainFormat(FloatTag, 1, 16), s16));
    refused("extensible 24-bit float", wave(extensibleFormat(1, 24, 24, 4, subFormat(FloatTag)), s24));
    // One whole frame is 9 * 4 = 36 bytes, so the length of the data gives no ground for refusal.
    refused("extensible float, nine channels",
            wave(extensibleFormat(9, 32, 32, 0, subFormat(FloatTag)), QByteArray(36, '\0')));
}

void TestWaveFile::layouts()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, accepted);
    QFETCH(int, bits);
    QFETCH(bool, floating);
    QFETCH(int, channels);
    QFETCH(QByteArray, frames);
    QString problem;
    const std::optional<Pcm> pcm = WaveFile::parse(file, &problem);
    if (!accepted) {
        QVERIFY(!pcm);
        // Refused in the same words as any other file that is not a sound it can play.
        QCOMPARE(problem, QStringLiteral("is not a PCM WAVE file"));
        return;
    }
    // Must come before pcm is dereferenced: on failure it leaves the function and prints the
    // reader's reason.
    QVERIFY2(pcm, qPrintable(problem));
    QCOMPARE(pcm->rate, int(Rate));
    QCOMPARE(pcm->channels, channels);
    QCOMPARE(pcm->bits, bits);
    QCOMPARE(pcm->floating, floating);
    QCOMPARE(pcm->frames, frames);
    QCOMPARE(pcm->frames.size() % pcm->frameSize(), 0);
}

void TestWaveFile::playedSound_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QByteArray>("frames"); // what the player is handed
    // Hides the function of the same name above. This one writes only plain PCM at 8000 frames a
    // second.
    const auto wave = [](quint16 channels, quint16 bits, const QByteArray& before,
                         const QByteArray& data) {
        const quint16 align = quint16(channels * bits / 8);
        QByteArray fmt =
            le16(1) + le16(channels) + le32(8000) + le32(8000u * align) + le16(align) + le16(bits);
        QByteArray body = "WAVE" + QByteArray("fmt ") + le32(16) + fmt + before + "data" +
                          le32(quint32(data.size())) + data;
        if (data.size() % 2)
            body += '\0';
        return "RIFF" + le32(quint32(body.size())) + body;
    };
    const QByteArray samples("\x01\x02\x03\x04\x05\x06", 6);
    QTest::newRow("whole frames") << wave(1, 16, {}, samples) << 16 << samples;
    // The data size says 7 and a padding byte follows. Counting that byte would make a false
    // fourth frame, 07 00; the player must get just the three whole frames, 6 bytes.
    QTest::newRow("a last frame cut short") << wave(1, 16, {}, samples + '\x07') << 16 << samples;
    // The chunk states 5 bytes but takes up 6 with its padding. A reader that skips only 5 would
    // miss the start of the data chunk.
    QTest::newRow("an odd-sized chunk before the sound")
        << wave(1, 16, "LIST" + le32(5) + "INFOx" + '\0', samples) << 16 << samples;
    // A stereo frame takes 4 bytes, so 6 bytes hold one frame and the 2 left over are dropped.
    QTest::newRow("stereo, a last frame cut short")
        << wave(2, 16, {}, samples) << 16 << samples.left(4);
    // As the file holds them: only an output that cannot take them converts them.
    QTest::newRow("24-bit, packed") << wave(1, 24, {}, samples) << 24 << samples;
}

// What the check passes is exactly what the player gets: whole frames of the data chunk.
void TestWaveFile::playedSound()
{
    QFETCH(QByteArray, file);
    QFETCH(int, bits);
    QFETCH(QByteArray, frames);
    QString problem;
    const std::optional<Pcm> pcm = WaveFile::parse(file, &problem);
    QVERIFY2(pcm, qPrintable(problem));
    QCOMPARE(pcm->bits, bits);
    QCOMPARE(pcm->rate, 8000);
    QCOMPARE(pcm->frames, frames);
    QCOMPARE(pcm->frames.size() % pcm->frameSize(), 0);
}

void TestWaveFile::widened24To32_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QByteArray>("frames");
    QTest::addColumn<int>("widenedBits");
    QTest::addColumn<QByteArray>("widened");
    const QByteArray samples("\x01\x02\x03\x04\x05\x06", 6);
    // The zero goes in as the lowest byte, which multiplies the sample by 256: 0x030201 becomes
    // 0x03020100.
    QTest::newRow("24-bit mono, each sample in the top bytes of 32")
        << 24 << 1 << samples << 32 << QByteArray("\0\x01\x02\x03\0\x04\x05\x06", 8);
    // The largest and smallest samples, 8388607 and -8388608, become 0x7fffff00 and 0x80000000, so
    // the sign survives.
    QTest::newRow("24-bit stereo, the extremes kept")
        << 24 << 2 << QByteArray("\xff\xff\x7f\x00\x00\x80", 6) << 32
        << QByteArray("\0\xff\xff\x7f\0\x00\x00\x80", 8);
    QTest::newRow("16-bit, as it is") << 16 << 1 << samples << 16 << samples;
}

void TestWaveFile::widened24To32()
{
    QFETCH(int, bits);
    QFETCH(int, channels);
    QFETCH(QByteArray, frames);
    QFETCH(int, widenedBits);
    QFETCH(QByteArray, widened);
    Pcm pcm;
    pcm.rate = 44100;
    pcm.channels = channels;
    pcm.bits = bits;
    pcm.frames = frames;
    const Pcm out = PcmConversion::widened24To32(pcm);
    QCOMPARE(out.bits, widenedBits);
    QCOMPARE(out.rate, 44100);
    QCOMPARE(out.channels, channels);
    QCOMPARE(out.frames, widened);
    // Widening changes the size of a frame, not their number: in mono 6 / 3 and 8 / 4 are both 2.
    QCOMPARE(out.frames.size() / out.frameSize(), frames.size() / pcm.frameSize());
}

// Runs the tests without a GUI application. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestWaveFile)
#include "tst_wavefile.moc"
