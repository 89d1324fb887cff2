// SPDX-License-Identifier: MIT
#include "BoxAnswerer.h"
#include "FormDriver.h"
#include "FormFixture.h"

#include "core/RuntimeError.h"
#include "media/SoundDevice.h"
#include "app/PlayChime.h"

#include <QSignalSpy>

namespace {
// A snapshot taken while the set is being reported. The open file has to be copied then, because
// later sets change what the device holds.
struct SetSeen {
    int dispId;
    QString value;
    int references;
    QString openFile; // what the device had open when the set returned
};

// Every property set that reaches the control, in order.
class SetRecorder {
public:
    // The connection lives as long as the control, not the recorder, and the lambda writes through
    // this. The recorder must therefore stay at its address and outlive the last set the control
    // reports.
    explicit SetRecorder(MMControl& control)
    {
        QObject::connect(&control, &MMControl::propertySet, &control,
                         [this, &control](int id, const QString& value, int refs) {
                             sets.push_back({id, value, refs, control.device().openFile()});
                         });
    }
    // A negative count takes everything from the given index on, and an index past the end gives
    // an empty list. After two full sequences, values(5, 5) would give just the second.
    QStringList values(int from = 0, int count = -1) const
    {
        QStringList all;
        for (int i = from; i < int(sets.size()) && (count < 0 || i < from + count); ++i)
            all << sets[i].value;
        return all;
    }
    std::vector<SetSeen> sets;
};

// The five values one complete PlayChime call sets, in order, with the file name at index 2.
// Joining two of these lists describes two calls in a row.
const QStringList kSequence(const QString& file)
{
    return {QStringLiteral("Stop"), QStringLiteral("Close"), file, QStringLiteral("Open"),
            QStringLiteral("Sound")};
}
} // namespace

class TestPlayChime : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FormFixture::initializePlatform(); }
    void firstCallOfARun_data();
    void firstCallOfARun();
    void initializeThenExitStopsAndClosesFirst();
    void failingSetStopsTheSequenceAndReleases();
    void exitQuestionFollowsTheSoundAtOnce();
    void unknownPropertyIsRefused();
};

void TestPlayChime::firstCallOfARun_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("initialize") << "pinpon.wav";
    QTest::newRow("exit") << "endpinpon.wav";
}

void TestPlayChime::firstCallOfARun()
{
    QFETCH(QString, file);
    FormFixture form;
    MMControl& control = form->MMControl1();
    SetRecorder recorder(control);
    PlayChime(*form, file);
    QCOMPARE(recorder.values(), kSequence(file));
    // Command words go to id 23 and the file name to id 22, so 22 stands third, where kSequence
    // has the file.
    const QList<int> ids{23, 23, 22, 23, 23};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(recorder.sets[i].dispId, ids[i]);
        QCOMPARE(recorder.sets[i].references, 1); // a reference of its own for each set
    }
    QCOMPARE(control.references(), 0);
    QCOMPARE(control.fileName(), file); // exactly as given: no directory added
    // The device finds the generated chime beside the program.
    QCOMPARE(control.device().resolve(file), QStringLiteral(EAPPROX_BUILD_DIR "/") + file);
}

void TestPlayChime::initializeThenExitStopsAndClosesFirst()
{
    FormFixture form;
    click(form->Command1());
    tick(*form);
    // The run is stopped first because Command3 and Command4 ignore clicks while it is going.
    click(form->Command2());
    SetRecorder recorder(form->MMControl1());
    click(form->Command4());
    BoxAnswerer answerer(QMessageBox::No);
    click(form->Command3());
    QVERIFY(answerer.answered);
    // Sets 0 to 4 belong to the first call and 5 to 9 to the second, so index 6 is the second
    // Close and index 7 the second file name.
    QCOMPARE(recorder.values(), kSequence("pinpon.wav") + kSequence("endpinpon.wav"));
    // The second call has closed the device before it names the next file.
    QVERIFY(recorder.sets[6].openFile.isEmpty());
    QVERIFY(recorder.sets[7].openFile.isEmpty());
}

void TestPlayChime::failingSetStopsTheSequenceAndReleases()
{
    FormFixture form;
    SetRecorder recorder(form->MMControl1());
    FaultInjection::arm(QStringLiteral("MMControl1"), QStringLiteral("FileName"));
    QVERIFY_THROWS_EXCEPTION(RuntimeError, PlayChime(*form, QStringLiteral("pinpon.wav")));
    // The failing third set is not reported, and the exception keeps Open and Sound from being
    // reached.
    QCOMPARE(recorder.values(), (QStringList{"Stop", "Close"}));
    QCOMPARE(form->MMControl1().references(), 0);
    QVERIFY(!form->MMControl1().device().isOpen());
}

void TestPlayChime::exitQuestionFollowsTheSoundAtOnce()
{
    FormFixture form;
    SetRecorder recorder(form->MMControl1());
    std::size_t setsWhenAsked = 0;
    BoxAnswerer answerer(QMessageBox::No);
    QTimer probe;
    // Fires inside the modal box's own event loop, while the click on Command3 has yet to return.
    // Zero means not seen yet, so the first nonzero count is kept and later sets cannot alter it.
    connect(&probe, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() && setsWhenAsked == 0)
            setsWhenAsked = recorder.sets.size();
    });
    probe.start(1);
    click(form->Command3());
    QVERIFY(answerer.answered);
    QCOMPARE(setsWhenAsked, std::size_t(5));
    QCOMPARE(recorder.values(), kSequence("endpinpon.wav"));
}

void TestPlayChime::unknownPropertyIsRefused()
{
    FormFixture form;
    QVERIFY_THROWS_EXCEPTION(RuntimeError, form->MMControl1().SetProperty(7, QStringLiteral("x")));
    // An unknown command word is no automation failure: the control ignores it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*Play.*"));
    // The warning is required as well as tolerated: Qt Test fails the function if a message
    // announced with ignoreMessage never arrives. An exception here would fail it too.
    form->MMControl1().SetProperty(MMControl::DispIdCommand, QStringLiteral("Play"));
}

QTEST_MAIN(TestPlayChime)
#include "tst_playchime.moc"
