/*
 * Checks a fixed table of Russian sayings and the rotation that picks which one to show. The table
 * tests read Words directly and compare lengths, punctuation, chosen fragments and a hash of the
 * whole. The rotation tests drive TSayingsRotation through FormShow(), ShowNext() and
 * PrevBtnClick(), then read back its counters, history and pointer. Draws come from a shared
 * random stream, so tests that draw call RandSeed() first to be repeatable. They also call
 * FormShow() before the other two, since it starts the history with the first draw.
 */
#include "random.h"
#include "sayings.h"

#include <QCryptographicHash>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

QString saying(int index)
{
    return QString::fromUtf8(Words[index]);
}

// A draw adds one to a single counter, so the sum is the number of draws since construction;
// reopening does not reset it.
int drawnSoFar(const TSayingsRotation &r)
{
    const auto &c = r.showCounters();
    return std::accumulate(c.begin(), c.end(), 0);
}

int spread(const TSayingsRotation &r)
{
    // begin() and end() come from separate calls, so showCounters() must return a reference to one
    // container, not a copy. The container must not be empty, as both iterators are dereferenced.
    const auto [lo, hi] = std::minmax_element(r.showCounters().begin(), r.showCounters().end());
    return *hi - *lo;
}

int leastShown(const TSayingsRotation &r)
{
    return *std::min_element(r.showCounters().begin(), r.showCounters().end());
}

} // namespace

// Qt Test runs the private slots in order and calls a slot once per row of its _data partner. The
// rotation tests build their own TSayingsRotation, so no counters carry over between them.
class TestSayings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The table
    void everySaying_data();
    void everySaying();
    void lengthsAtTheExtremes_data();
    void lengthsAtTheExtremes();
    void quirksKept_data();
    void quirksKept();
    void tableUnchanged();

    // The rotation
    void beforeFirstOpening();
    void firstOpeningShowsOneSaying();
    void historyWalksWithoutDrawing();
    void firstPassShowsEverySayingOnce_data();
    void firstPassShowsEverySayingOnce();
    void reopeningKeepsCountersClearsHistory_data();
    void reopeningKeepsCountersClearsHistory();
    void drawsLikeRejectionSampling_data();
    void drawsLikeRejectionSampling();
    void countersStayBalanced_data();
    void countersStayBalanced();
};

void TestSayings::everySaying_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("endsWithStop");
    // The flag is compared both ways: adding a full stop to one of these six fails just as
    // dropping one elsewhere does.
    const QList<int> withoutStop{0, 4, 13, 19, 25, 31};
    for (int i = 0; i < WordsCount; ++i)
        QTest::addRow("%d", i) << i << !withoutStop.contains(i);
}

void TestSayings::everySaying()
{
    QFETCH(int, index);
    QFETCH(bool, endsWithStop);
    const QByteArray bytes(Words[index]);
    const QString text = saying(index);

    // Valid UTF-8 survives the round trip; a mangled source encoding does not.
    QCOMPARE(text.toUtf8(), bytes);
    // fromUtf8() puts U+FFFD in place of invalid bytes, but a U+FFFD already stored in the table
    // would survive the round trip above, so it is looked for separately.
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
    QVERIFY(!text.contains(u'\n') && !text.contains(u'\r'));
    // The bounds are the lengths of the shortest and longest sayings, which lengthsAtTheExtremes()
    // pins to their indices.
    QVERIFY2(text.length() >= 33 && text.length() <= 270, qPrintable(QString::number(text.length())));
    // Only the ends are trimmed, so double spaces inside a saying pass here and are left to
    // quirksKept().
    QCOMPARE(text.trimmed(), text);
    QCOMPARE(text.endsWith(u'.'), endsWithStop);
    // Cyrillic text, not transliteration or escapes.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("[а-яё]"))));
}

void TestSayings::lengthsAtTheExtremes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("characters");
    QTest::newRow("26, the longest") << 26 << 270;
    QTest::newRow("19, a shortest") << 19 << 33;
    QTest::newRow("22, a shortest") << 22 << 33;
}

void TestSayings::lengthsAtTheExtremes()
{
    QFETCH(int, index);
    QFETCH(int, characters);
    // Characters, not bytes: every Cyrillic letter takes two bytes in UTF-8.
    QCOMPARE(saying(index).length(), characters);
    QVERIFY(qstrlen(Words[index]) > uint(characters));
}

void TestSayings::quirksKept_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<int>("times");
    QTest::newRow("0: double space after твоей,") << 0 << u"твоей,  тогда"_s << 1;
    QTest::newRow("0: double space after the last тебя,") << 0 << u"тебя,  дабы"_s << 1;
    QTest::newRow("0: spelt твое") << 0 << u"сердце твое,"_s << 1;
    QTest::newRow("13: spelt твоё") << 13 << u"сердце твоё,"_s << 1;
    // Zero times means the fragment must be absent: saying 0 has double spaces, saying 13 must
    // have none.
    QTest::newRow("13: single spaces") << 13 << u"  "_s << 0;
    QTest::newRow("23: comma and hyphen") << 23 << u"его,- как"_s << 1;
    QTest::newRow("26: no stop before Всякое") << 26 << u"плоды добрые Всякое"_s << 1;
    QTest::newRow("3: en dashes") << 3 << u" – "_s << 2;
    QTest::newRow("8: en dash") << 8 << u"Главное – мудрость"_s << 1;
    QTest::newRow("10: en dash") << 10 << u"смиренными – мудрость"_s << 1;
    QTest::newRow("14: en dash") << 14 << u"мудрый – и"_s << 1;
    QTest::newRow("18: en dash") << 18 << u"глупого – близкая"_s << 1;
    QTest::newRow("2: hyphen kept in во-первых") << 2 << u"во-первых"_s << 1;
}

void TestSayings::quirksKept()
{
    QFETCH(int, index);
    QFETCH(QString, fragment);
    QFETCH(int, times);
    QCOMPARE(saying(index).count(fragment), times);
}

void TestSayings::tableUnchanged()
{
    // A fingerprint of the whole table as the maker wrote it: any edit to any
    // saying, even a space, changes it.
    QByteArray all;
    for (int i = 0; i < WordsCount; ++i) {
        // The separator goes between sayings only. As everySaying() allows no line break inside
        // one, text moved from one saying to its neighbour also changes the hash.
        if (i > 0)
            all += '\n';
        all += Words[i];
    }
    QCOMPARE(QCryptographicHash::hash(all, QCryptographicHash::Sha256).toHex(),
             QByteArray("5126694d461332888fa2e6176254abf678bc373bb514d79ac5436019668cc40d"));

    QSet<QString> distinct;
    for (int i = 0; i < WordsCount; ++i)
        distinct.insert(saying(i));
    QCOMPARE(distinct.size(), WordsCount);
}

void TestSayings::beforeFirstOpening()
{
    const TSayingsRotation r;
    QCOMPARE(r.showCounters(), std::vector<int>(WordsCount, 0));
    QVERIFY(r.history().empty());
    // -1 means no position here and no saying in current(); 0 would already be a valid index for
    // both.
    QCOMPARE(r.historyPointer(), -1);
    QCOMPARE(r.current(), -1);
}

void TestSayings::firstOpeningShowsOneSaying()
{
    RandSeed(1);
    TSayingsRotation r;
    const int first = r.FormShow();
    QVERIFY(first >= 0 && first < WordsCount);
    QCOMPARE(r.history(), std::vector<int>{first});
    QCOMPARE(r.historyPointer(), 0);
    QCOMPARE(r.current(), first);
    QCOMPARE(r.showCounters()[first], 1);
    QCOMPARE(drawnSoFar(r), 1);

    // "<" at the first saying: nothing to show, nothing changes.
    const auto counters = r.showCounters();
    // The -1 is only the return value of a step that cannot be made; current() still gives the
    // saying on show.
    QCOMPARE(r.PrevBtnClick(), -1);
    QCOMPARE(r.historyPointer(), 0);
    QCOMPARE(r.current(), first);
    QCOMPARE(r.showCounters(), counters);
}

void TestSayings::historyWalksWithoutDrawing()
{
    RandSeed(7);
    TSayingsRotation r;
    std::vector<int> shown{r.FormShow()};
    for (int i = 0; i < 5; ++i)
        shown.push_back(r.ShowNext());
    QCOMPARE(r.history(), shown);
    const auto counters = r.showCounters();

    // Six sayings are in the history, so the pointer starts at 5 and the first step back lands on
    // 4.
    for (int i = 4; i >= 0; --i) {
        QCOMPARE(r.PrevBtnClick(), shown[i]);
        QCOMPARE(r.historyPointer(), i);
    }
    QCOMPARE(r.PrevBtnClick(), -1);
    QCOMPARE(r.historyPointer(), 0);

    // Forward again replays the history: no draw, no counter moves.
    for (int i = 1; i <= 5; ++i) {
        QCOMPARE(r.ShowNext(), shown[i]);
        QCOMPARE(r.historyPointer(), i);
        QCOMPARE(r.showCounters(), counters);
        QCOMPARE(r.history().size(), shown.size());
    }

    // Past the end a new saying is drawn.
    const int next = r.ShowNext();
    QCOMPARE(r.history().size(), shown.size() + 1);
    QCOMPARE(r.history().back(), next);
    QCOMPARE(r.historyPointer(), 6);
    QCOMPARE(drawnSoFar(r), 7);
}

void TestSayings::firstPassShowsEverySayingOnce_data()
{
    QTest::addColumn<quint64>("seed");
    for (quint64 seed : {1ULL, 2ULL, 42ULL, 20210101ULL, 0xdeadbeefULL})
        QTest::addRow("seed %llu", seed) << seed;
}

void TestSayings::firstPassShowsEverySayingOnce()
{
    QFETCH(quint64, seed);
    RandSeed(seed);
    TSayingsRotation r;
    QSet<int> seen{r.FormShow()};
    // FormShow() made the first draw, so 32 more complete a pass of 33.
    for (int i = 0; i < 32; ++i)
        seen.insert(r.ShowNext());
    QCOMPARE(seen.size(), WordsCount);
    QCOMPARE(r.showCounters(), std::vector<int>(WordsCount, 1));

    // The 34th draw begins the second pass.
    const int again = r.ShowNext();
    QCOMPARE(r.showCounters()[again], 2);
    QCOMPARE(drawnSoFar(r), 34);
    QCOMPARE(r.history().size(), size_t(34));
}

void TestSayings::reopeningKeepsCountersClearsHistory_data()
{
    QTest::addColumn<int>("drawsBefore");
    // The number includes the draw made by FormShow(). After 32 draws one counter is still 0 and
    // reopening must pick that saying; after 40, seven counters are 2 and the other 26 are 1, so
    // it must pick among the 26.
    QTest::newRow("early in the first pass") << 5;
    QTest::newRow("one short of a pass") << 32;
    QTest::newRow("a full pass") << 33;
    QTest::newRow("into the second pass") << 40;
}

void TestSayings::reopeningKeepsCountersClearsHistory()
{
    QFETCH(int, drawsBefore);
    RandSeed(99);
    TSayingsRotation r;
    r.FormShow();
    for (int i = 1; i < drawsBefore; ++i)
        r.ShowNext();
    r.PrevBtnClick(); // closed while stepped back

    const auto counters = r.showCounters();
    const int least = leastShown(r);
    const int first = r.FormShow();

    QCOMPARE(r.history(), std::vector<int>{first});
    QCOMPARE(r.historyPointer(), 0);
    // Looked up in the counters copied before reopening, because the draw has since raised this
    // one.
    QCOMPARE(counters[first], least);
    auto expected = counters;
    ++expected[first];
    QCOMPARE(r.showCounters(), expected);
}

void TestSayings::drawsLikeRejectionSampling_data()
{
    QTest::addColumn<int>("drawsBefore");
    QTest::addColumn<quint64>("seed");
    QTest::newRow("all least-shown") << 0 << 3ULL;
    // Five rounds from here cross a pass boundary: three candidates, then two, then one, then all
    // 33, then 32.
    QTest::newRow("three left") << 30 << 5ULL;
    QTest::newRow("one left") << 32 << 11ULL;
    QTest::newRow("second pass") << 50 << 13ULL;
}

void TestSayings::drawsLikeRejectionSampling()
{
    // The draw takes Random(33) until it hits a least-shown saying, from the
    // shared stream; another way of choosing gives other sayings for the
    // same seed.
    QFETCH(int, drawsBefore);
    QFETCH(quint64, seed);
    RandSeed(seed);
    TSayingsRotation r;
    r.FormShow();
    for (int i = 1; i < drawsBefore; ++i)
        r.ShowNext();

    for (int round = 0; round < 5; ++round) {
        const auto counters = r.showCounters();
        const int least = leastShown(r);
        const quint64 drawSeed = seed * 1000 + round;

        // The stream is seeded alike twice: first to work out the expected saying here, then for
        // ShowNext(). The pointer is at the end of the history, so ShowNext() has to draw.
        RandSeed(drawSeed);
        int expected;
        do {
            expected = Random(WordsCount);
        } while (counters[expected] != least);
        // The value that follows the accepted one marks the place in the stream. The wide range
        // makes a match by chance unlikely if ShowNext() took more or fewer values.
        const int afterExpected = Random(1 << 30);

        RandSeed(drawSeed);
        QCOMPARE(r.ShowNext(), expected);
        // Nothing else was taken from the stream.
        QCOMPARE(Random(1 << 30), afterExpected);
    }
}

void TestSayings::countersStayBalanced_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::newRow("seed 1") << 1ULL;
    QTest::newRow("seed 2024") << 2024ULL;
}

void TestSayings::countersStayBalanced()
{
    // Thousands of steps mixing reopenings, ">" and "<": every new draw takes
    // a least-shown saying, so no two counters ever differ by more than one.
    QFETCH(quint64, seed);
    RandSeed(seed);
    TSayingsRotation r;
    r.FormShow();
    int draws = 1;
    for (int step = 0; step < 5000; ++step) {
        const auto before = r.showCounters();
        const int least = leastShown(r);
        const size_t historyBefore = r.history().size();
        const int choice = Random(10);
        // 0 reopens, 1 and 2 step back, 3 to 9 step forward, so about seven steps in ten go
        // forward.
        if (choice == 0) {
            r.FormShow();
        } else if (choice <= 2) {
            r.PrevBtnClick();
        } else {
            r.ShowNext();
        }
        // A draw always raises a counter and walking the history never does, so changed counters
        // are the sign of a draw.
        const bool drew = r.showCounters() != before;
        if (drew) {
            ++draws;
            QCOMPARE(before[r.current()], least);
        } else {
            // Reopening always draws, so only a walk gets here, and that moves the pointer without
            // adding or clearing entries.
            QCOMPARE(r.history().size(), historyBefore);
        }
        QVERIFY2(spread(r) <= 1, qPrintable(QStringLiteral("step %1").arg(step)));
        QCOMPARE(drawnSoFar(r), draws);
        QCOMPARE(r.current(), r.history()[r.historyPointer()]);
    }
    // Guards against a run that mostly walks the history and so hardly tests the balance.
    QVERIFY(draws > 1000);
}

QTEST_GUILESS_MAIN(TestSayings)
#include "test_sayings.moc"
