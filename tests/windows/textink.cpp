// Holds text in a screenshot against the same text drawn here by QPainter,
// from the same font file, in a picture with room around it, and says from
// the pixels alone what a reader would see wrong.
//
//   textink FONT SHOT LEFT TOP WIDTH HEIGHT PIXELS regular|bold TEXT
//   textink FONT SHOT LEFT TOP WIDTH HEIGHT PIXELS regular|bold --saying ru|en
//
// FONT is the font file the game's text should come from, PIXELS the font's
// pixel size. The box (in the screenshot's pixels) lies inside a control and
// holds either the one line TEXT, or, with --saying, the lines of one of the
// About window's sayings in that language, as a text box wraps it (whichever
// saying it is: the window draws them at random). Prints what it measured,
// and one "FAIL: ..." line for each fault:
//
// - bold: each word of a caption meant bold has at least BoldInk times the
//   ink of that word drawn regular;
// - even spacing: the text falls into its words where the reference does,
//   and each word's width and the gap before it are the reference's, give
//   or take a pixel;
// - whole glyphs: in no column does a word's ink stop more than a pixel short
//   of the reference's, at the top or the bottom, once the word is laid over
//   the reference's where they agree best: a glyph clipped by its control, or
//   drawn from a bitmap cut short, loses its top or its bottom.
//
// Ink is a pixel at least half-way from the background (the commonest
// colour) to the text's colour (the darkest pixel), so that a black caption
// on a grey button and a blue link weigh alike.
#include "sayings.h"
#include "language.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Thickened outlines widen every stem of one pixel to two; regular glyphs
// drawn again differ by a tenth at most.
constexpr double BoldInk = 1.4;
// Rounding moves an edge by a pixel; a collapsed space, a lost stem or a cut
// top move it by two or more.
constexpr int Slack = 1;

struct Ink {
    int width = 0, height = 0;
    std::vector<char> on;

    bool At(int x, int y) const
    {
        return x >= 0 && x < width && y >= 0 && y < height && on[size_t(y) * size_t(width) + size_t(x)];
    }
    bool Column(int x) const { return Top(x) >= 0; }
    bool Row(int y) const
    {
        for (int x = 0; x < width; ++x)
            if (At(x, y))
                return true;
        return false;
    }
    int Count(int left, int right) const
    {
        int count = 0;
        for (int x = left; x < right; ++x)
            for (int y = 0; y < height; ++y)
                count += At(x, y);
        return count;
    }
    // The topmost and the bottommost ink row of column x; -1 without ink.
    int Top(int x) const
    {
        for (int y = 0; y < height; ++y)
            if (At(x, y))
                return y;
        return -1;
    }
    int Bottom(int x) const
    {
        for (int y = height - 1; y >= 0; --y)
            if (At(x, y))
                return y;
        return -1;
    }
    Ink Rows(int top, int bottom) const
    {
        Ink part;
        part.width = width;
        part.height = bottom - top;
        part.on.assign(on.begin() + ptrdiff_t(top) * width, on.begin() + ptrdiff_t(bottom) * width);
        return part;
    }
};

Ink InkOf(const QImage &picture)
{
    QHash<QRgb, int> counts;
    int darkest = 3 * 255;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            ++counts[c];
            darkest = std::min(darkest, qRed(c) + qGreen(c) + qBlue(c));
        }
    QRgb background = 0;
    int most = 0;
    for (auto i = counts.cbegin(); i != counts.cend(); ++i)
        if (i.value() > most)
            most = i.value(), background = i.key();
    const int light = qRed(background) + qGreen(background) + qBlue(background);
    Ink ink;
    ink.width = picture.width();
    ink.height = picture.height();
    ink.on.assign(size_t(ink.width) * size_t(ink.height), 0);
    if (light - darkest < 3 * 64) // nothing stands out: no text
        return ink;
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x) {
            const QRgb c = picture.pixel(x, y);
            ink.on[size_t(y) * size_t(ink.width) + size_t(x)] =
                2 * (light - (qRed(c) + qGreen(c) + qBlue(c))) >= light - darkest;
        }
    return ink;
}

struct Span {
    int left, right; // [left, right)
};

// The runs of columns with ink, parted by `gap` empty columns or more.
std::vector<Span> Runs(const Ink &ink, int gap)
{
    std::vector<Span> runs;
    int empty = 0;
    for (int x = 0; x < ink.width; ++x) {
        if (!ink.Column(x)) {
            ++empty;
            continue;
        }
        if (runs.empty() || empty >= gap)
            runs.push_back({x, x + 1});
        else
            runs.back().right = x + 1;
        empty = 0;
    }
    return runs;
}

// The text drawn here, black on white with a line's height of room all round.
Ink Draw(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    const int room = metrics.height();
    QImage picture(metrics.horizontalAdvance(text) + 2 * room, 3 * room, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(room, room + metrics.ascent(), text);
    return InkOf(picture);
}

// One line's text, drawn here in the weight asked for and regular, with the
// least gap that parts its words: one column more than the widest gap
// inside a word. 0 when a gap inside a word is as wide as one between two:
// words that cannot be told apart by their gaps.
struct Reference {
    Ink ink, regular;
    int wordGap = 0;
    std::vector<Span> words, regularWords;
};

int WordGap(const Ink &ink, int spaces)
{
    std::vector<int> gaps;
    const std::vector<Span> runs = Runs(ink, 1);
    for (size_t i = 1; i < runs.size(); ++i)
        gaps.push_back(runs[i].left - runs[i - 1].right);
    std::sort(gaps.rbegin(), gaps.rend());
    if (int(gaps.size()) < spaces)
        return 0;
    const int narrowestSpace = spaces > 0 ? gaps[size_t(spaces) - 1] : 1000;
    const int widestInside = int(gaps.size()) > spaces ? gaps[size_t(spaces)] : 0;
    if (narrowestSpace <= widestInside)
        return 0;
    return widestInside + 1;
}

Reference Refer(QFont font, const QString &text, bool bold)
{
    Reference r;
    const int spaces = int(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size()) - 1;
    font.setBold(false);
    r.regular = Draw(font, text);
    font.setBold(bold);
    r.ink = bold ? Draw(font, text) : r.regular;
    const int gap = WordGap(r.ink, spaces), regularGap = WordGap(r.regular, spaces);
    if (gap > 0 && regularGap > 0) {
        r.wordGap = gap;
        r.words = Runs(r.ink, gap);
        r.regularWords = Runs(r.regular, regularGap);
    }
    return r;
}

// How many columns of the shot's word stop short of the reference's, at the
// top or the bottom, by more than Slack, with the two laid over each other
// where they agree best. A column is held against the reference's column
// and its neighbours, so that a glyph a pixel off is not taken for a cut one.
int ShortColumns(const Ink &shot, Span s, const Ink &ref, Span r)
{
    int best = -1;
    for (int dx = -Slack; dx <= Slack; ++dx)
        for (int dy = -ref.height; dy <= ref.height; ++dy) {
            int misses = 0;
            for (int x = r.left; x < r.right; ++x) {
                if (!ref.Column(x))
                    continue;
                const int sx = x - r.left + s.left + dx;
                int top = shot.height, bottom = -1;
                for (int i = std::max(sx - 1, s.left); i <= std::min(sx + 1, s.right - 1); ++i)
                    if (shot.Column(i)) {
                        top = std::min(top, shot.Top(i) - dy);
                        bottom = std::max(bottom, shot.Bottom(i) - dy);
                    }
                if (bottom < 0 || top > ref.Top(x) + Slack || bottom < ref.Bottom(x) - Slack)
                    ++misses;
            }
            if (best < 0 || misses < best)
                best = misses;
        }
    return best;
}

struct Verdict {
    QStringList faults;
    QString measured;
};

// One line of the shot against its text.
Verdict Compare(const Ink &line, const QFont &font, const QString &text, bool bold)
{
    Verdict v;
    const Reference ref = Refer(font, text, bold);
    if (ref.wordGap == 0) {
        v.faults << QStringLiteral("its words are not parted by wider gaps than its letters even when drawn here");
        return v;
    }
    const std::vector<Span> words = Runs(line, ref.wordGap);
    QTextStream out(&v.measured);
    out << "words at";
    for (const Span &w : words)
        out << ' ' << w.left << '-' << w.right;
    out << ", drawn here";
    const int shift = words.empty() ? 0 : words.front().left - ref.words.front().left;
    for (const Span &w : ref.words)
        out << ' ' << w.left + shift << '-' << w.right + shift;
    if (words.size() != ref.words.size()) {
        v.faults << QStringLiteral("%1 words where it has %2: uneven spacing")
                        .arg(words.size()).arg(ref.words.size());
        return v;
    }
    if (words.front().left == 0 || words.back().right == line.width)
        v.faults << QStringLiteral("its ink reaches the side of the box");
    for (size_t i = 0; i < words.size(); ++i) {
        const Span s = words[i], r = ref.words[i];
        const QString word = QStringLiteral("word %1").arg(i + 1);
        if (std::abs((s.right - s.left) - (r.right - r.left)) > Slack)
            v.faults << QStringLiteral("%1 is %2 px wide, drawn here %3")
                            .arg(word).arg(s.right - s.left).arg(r.right - r.left);
        if (i > 0) {
            const int gap = s.left - words[i - 1].right, refGap = r.left - ref.words[i - 1].right;
            if (std::abs(gap - refGap) > Slack)
                v.faults << QStringLiteral("%1 px before %2, drawn here %3").arg(gap).arg(word).arg(refGap);
        }
        if (const int cut = ShortColumns(line, s, ref.ink, r))
            v.faults << QStringLiteral("%1 stops short at its top or bottom in %2 columns: cut").arg(word).arg(cut);
        if (bold) {
            const int have = line.Count(s.left, s.right);
            const int thin = ref.regular.Count(ref.regularWords[i].left, ref.regularWords[i].right);
            out << "; " << word << " ink " << have << ", drawn regular " << thin;
            if (have < BoldInk * thin)
                v.faults << QStringLiteral("%1 is not bold").arg(word);
        }
    }
    return v;
}

// The box's lines of text. A text box may set its lines so close that one
// line's descenders touch the next one's capitals, so lines are found by
// their bodies, the rows between the baseline and the x-height: those with
// at least a third of the ink of the fullest row less than a third of the
// font's size away. The rows of ascenders and descenders have far less, and
// a body is further than that from the next line's. Lines are parted
// halfway between one body and the next.
std::vector<Ink> Lines(const Ink &box, int pixels)
{
    std::vector<int> counts(size_t(box.height), 0);
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x)
            counts[size_t(y)] += box.At(x, y);
    const int near = pixels / 3;
    std::vector<Span> bodies;
    for (int y = 0; y < box.height; ++y) {
        const int fullest = *std::max_element(counts.begin() + std::max(0, y - near),
                                              counts.begin() + std::min(box.height, y + near + 1));
        if (counts[size_t(y)] == 0 || 3 * counts[size_t(y)] < fullest)
            continue;
        if (bodies.empty() || bodies.back().right < y)
            bodies.push_back({y, y + 1});
        else
            bodies.back().right = y + 1;
    }
    // The last line reaches as far below its body as it reaches above; under
    // it, the box may show the tops of a line scrolled out of sight.
    std::vector<Ink> lines;
    for (size_t i = 0; i < bodies.size(); ++i) {
        const int top = i == 0 ? 0 : (bodies[i - 1].right + bodies[i].left) / 2;
        const int bottom = i + 1 < bodies.size() ? (bodies[i].right + bodies[i + 1].left) / 2
                           : i > 0 ? std::min(box.height, bodies[i].right + bodies[i].left - top)
                                   : box.height;
        // A line the box shows only in part, its body scrolled under the
        // box's lower edge.
        if (bottom == box.height && box.Row(box.height - 1))
            break;
        lines.push_back(box.Rows(top, bottom));
    }
    return lines;
}

// Which saying the box shows, line by line: each line must be the next
// words of one saying. Returns that saying's verdicts, or, when none fits,
// those of the saying whose lines fit longest.
std::vector<Verdict> CompareSaying(const Ink &box, const QFont &font, int &which)
{
    const std::vector<Ink> lines = Lines(box, font.pixelSize());
    std::vector<Verdict> closest;
    size_t closestFit = 0;
    which = -1;
    for (int index = 0; index < WordsCount; ++index) {
        // Its words, each as [start, end) in the saying, whose spaces (a
        // double one among them) the lines keep.
        const QString text = Saying(index);
        std::vector<std::pair<qsizetype, qsizetype>> words;
        for (qsizetype i = 0; i < text.size();) {
            if (text[i] == QLatin1Char(' ')) {
                ++i;
                continue;
            }
            const qsizetype end = std::max(text.indexOf(QLatin1Char(' '), i), qsizetype(0));
            words.emplace_back(i, end > i ? end : text.size());
            i = words.back().second;
        }
        const auto part = [&](size_t first, size_t n) {
            return text.mid(words[first].first, words[first + n - 1].second - words[first].first);
        };
        std::vector<Verdict> verdicts;
        size_t next = 0;
        size_t fit = 0;
        const QFontMetrics metrics(font);
        for (const Ink &line : lines) {
            // As many of the next words as come closest to the line's width.
            const std::vector<Span> runs = Runs(line, 1);
            if (runs.empty() || next >= words.size())
                break;
            const int width = runs.back().right - runs.front().left;
            const auto off = [&](size_t n) { return std::abs(metrics.horizontalAdvance(part(next, n)) - width); };
            size_t count = 1;
            for (size_t k = 2; next + k <= words.size(); ++k)
                if (off(k) < off(count))
                    count = k;
            Verdict v = Compare(line, font, part(next, count), false);
            next += count;
            const bool fits = v.faults.isEmpty();
            verdicts.push_back(std::move(v));
            if (!fits)
                break;
            ++fit;
        }
        if (fit == lines.size() && fit > 0) {
            which = index;
            return verdicts;
        }
        if (closest.empty() || fit > closestFit)
            closest = std::move(verdicts), closestFit = fit;
    }
    return closest;
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing text needs a Gui application, but no display and none of its fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments();
    const bool saying = arguments.size() == 11 && arguments[9] == QLatin1String("--saying");
    if (arguments.size() != 10 && !saying) {
        std::fprintf(stderr, "usage: textink FONT SHOT LEFT TOP WIDTH HEIGHT PIXELS regular|bold TEXT|--saying ru|en\n");
        return 2;
    }
    const int id = QFontDatabase::addApplicationFont(arguments[1]);
    const QImage shot(arguments[2]);
    if (id < 0 || shot.isNull()) {
        std::fprintf(stderr, "textink: cannot read %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    const QRect box(arguments[3].toInt(), arguments[4].toInt(), arguments[5].toInt(), arguments[6].toInt());
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(arguments[7].toInt());
    // As Qt's FreeType engine draws on Windows: hinted fully, advances whole.
    font.setHintingPreference(QFont::PreferFullHinting);
    const bool bold = arguments[8] == QLatin1String("bold");
    const Ink ink = InkOf(shot.copy(box));

    QTextStream out(stdout);
    int faults = 0;
    const auto tell = [&](const QString &what, const Verdict &v) {
        out << what << ": " << v.measured << Qt::endl;
        for (const QString &fault : v.faults)
            out << "FAIL: " << what << ": " << fault << Qt::endl;
        faults += int(v.faults.size());
    };
    if (!saying) {
        tell(QLatin1Char('"') + arguments[9] + QLatin1Char('"'), Compare(ink, font, arguments[9], bold));
        return faults ? 1 : 0;
    }
    if (arguments[10] != QLatin1String(SourceLanguage)
        && !InstallTranslator(QStringLiteral("petlyanka_") + arguments[10], QStringLiteral(":/i18n"))) {
        std::fprintf(stderr, "textink: no translation into %s\n", argv[10]);
        return 2;
    }
    int which = -1;
    const std::vector<Verdict> verdicts = CompareSaying(ink, font, which);
    out << (which >= 0 ? QStringLiteral("saying %1").arg(which) : QStringLiteral("no saying fits")) << Qt::endl;
    for (size_t i = 0; i < verdicts.size(); ++i)
        tell(QStringLiteral("line %1").arg(i + 1), verdicts[i]);
    if (which < 0) {
        out << "FAIL: the box's lines are no saying's, drawn evenly and whole" << Qt::endl;
        return 1;
    }
    return faults ? 1 : 0;
}
