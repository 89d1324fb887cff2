// SPDX-License-Identifier: MIT
// The WAVE reader: what it hands the sound thread from a file's bytes, and the conversion that
// an output which takes no packed 24-bit samples applies.
#include "media/PcmConversion.h"
#include "media/WaveFile.h"

#include <QTest>

namespace {
QByteArray le32(quint32 v)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((v >> (8 * i)) & 0xFF);
    return bytes;
}

QByteArray le16(quint16 v) { return le32(v).left(2); }
} // namespace

class TestWaveFile : public QObject {
    Q_OBJECT
private slots:
    void playedSound_data();
    void playedSound();
    void widened24To32_data();
    void widened24To32();
};

void TestWaveFile::playedSound_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QByteArray>("frames"); // what the player is handed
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
    QTest::newRow("a last frame cut short") << wave(1, 16, {}, samples + '\x07') << 16 << samples;
    QTest::newRow("an odd-sized chunk before the sound")
        << wave(1, 16, "LIST" + le32(5) + "INFOx" + '\0', samples) << 16 << samples;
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
    QTest::newRow("24-bit mono, each sample in the top bytes of 32")
        << 24 << 1 << samples << 32 << QByteArray("\0\x01\x02\x03\0\x04\x05\x06", 8);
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
    const Pcm pcm{44100, channels, bits, frames};
    const Pcm out = PcmConversion::widened24To32(pcm);
    QCOMPARE(out.bits, widenedBits);
    QCOMPARE(out.rate, 44100);
    QCOMPARE(out.channels, channels);
    QCOMPARE(out.frames, widened);
    QCOMPARE(out.frames.size() / out.frameSize(), frames.size() / pcm.frameSize());
}

QTEST_GUILESS_MAIN(TestWaveFile)
#include "tst_wavefile.moc"
