/*
 * Holds the table of sayings and picks which one to show next. Everything passes indexes around,
 * and Saying turns an index into text only when it is asked to. A step forward either replays the
 * history or, at its end, finds the lowest show count, draws until a saying with that count comes
 * up, then counts and records it. A step back only moves the pointer, so replayed sayings are
 * never counted twice. The pointer is -1 while the history is empty and otherwise stays on a valid
 * entry.
 */
#include "sayings.h"

#include "random.h"

#include <QCoreApplication>
#include <cstdint>
#include <limits>

// Saying 13 is a shorter telling of saying 0; both are kept, each with its
// own chances. The table holds the Russian texts themselves: the marks only
// show lupdate what Saying translates.
const std::array<const char *, WordsCount> Words = {
    //: The sayings are quoted from the Russian Bible; each keeps its sense and
    //: its solemn tone. The double spaces here are slips, not to be copied.
    QT_TRANSLATE_NOOP("Sayings", "Когда мудрость войдет в сердце твое, и знание будет приятно душе твоей,  тогда рассудительность будет оберегать тебя, разум будет охранять тебя,  дабы спасти тебя от пути злого"),
    QT_TRANSLATE_NOOP("Sayings", "Мудр ли и разумен кто из вас, докажи это на самом деле добрым поведением с мудрою кротостью. Но если в вашем сердце вы имеете горькую зависть и сварливость, то не хвалитесь и не лгите на истину."),
    QT_TRANSLATE_NOOP("Sayings", "Мудрость, сходящая свыше, во-первых, чиста, потом мирна, скромна, послушлива, полна милосердия и добрых плодов, беспристрастна и нелицемерна."),
    QT_TRANSLATE_NOOP("Sayings", "Мудрость разумного – знание пути своего, глупость же безрассудных – заблуждение."),
    QT_TRANSLATE_NOOP("Sayings", "И увидел я, что преимущество мудрости перед глупостью такое же, как преимущество света перед тьмою"),
    QT_TRANSLATE_NOOP("Sayings", "Мудрый сердцем принимает заповеди, а глупый устами преткнётся."),
    QT_TRANSLATE_NOOP("Sayings", "Если кто желает большой опытности, мудрость знает давнопрошедшее и угадывает будущее, знает тонкости слов и разрешение загадок, предузнает знамения и чудеса и последствия лет и времен."),
    QT_TRANSLATE_NOOP("Sayings", "Презирающий мудрость и наставление несчастен, и надежда их суетна, и труды бесплодны, и дела их непотребны."),
    QT_TRANSLATE_NOOP("Sayings", "Приобретай мудрость, приобретай разум; не забывай этого, и не уклоняйся от слов уст моих. Не оставляй её, и она будет охранять тебя; люби её, и она будет оберегать тебя. Главное – мудрость: приобретай мудрость, и всем имением твоим приобретай разум."),
    QT_TRANSLATE_NOOP("Sayings", "Мудрость лучше жемчуга, и ничто из желаемого не сравнится с нею."),
    QT_TRANSLATE_NOOP("Sayings", "Придёт гордость, придёт и посрамление; но со смиренными – мудрость."),
    QT_TRANSLATE_NOOP("Sayings", "Человек, любящий мудрость, радует отца своего; а кто знается с блудницами, тот расточает имение."),
    QT_TRANSLATE_NOOP("Sayings", "Мудрость человека просветляет лице его, и суровость лица его изменяется."),
    //: The shorter telling of saying 0, without its last clause: worded alike.
    QT_TRANSLATE_NOOP("Sayings", "Когда мудрость войдет в сердце твоё, и знание будет приятно душе твоей, тогда рассудительность будет оберегать тебя, разум будет охранять тебя"),
    QT_TRANSLATE_NOOP("Sayings", "Послушает мудрый – и умножит познания, и разумный найдет мудрые советы; чтобы разуметь притчу и замысловатую речь, слова мудрецов и загадки их."),
    QT_TRANSLATE_NOOP("Sayings", "Внимай мудрости, и приклони ухо твоё к разуму, чтобы соблюсти рассудительность и чтобы уста твои сохранили знание."),
    QT_TRANSLATE_NOOP("Sayings", "Лучше знание, нежели отборное золото; потому что мудрость лучше жемчуга, и ничто из желаемого не сравнится с нею."),
    QT_TRANSLATE_NOOP("Sayings", "Дай наставление мудрому, и он будет ещё мудрее; научи правдивого, и он приумножит знание."),
    QT_TRANSLATE_NOOP("Sayings", "Мудрые сберегают знание, но уста глупого – близкая погибель."),
    QT_TRANSLATE_NOOP("Sayings", "Уста мудрых распространяют знание"),
    QT_TRANSLATE_NOOP("Sayings", "Сердце мудрого делает язык его мудрым и умножает знание в устах его."),
    QT_TRANSLATE_NOOP("Sayings", "Сердце разумного приобретает знание, и ухо мудрых ищет знания."),
    QT_TRANSLATE_NOOP("Sayings", "И не есть мудрость знание худого."),
    QT_TRANSLATE_NOOP("Sayings", "Знание мудрого увеличивается подобно наводнению, и совет его,- как источник жизни."),
    QT_TRANSLATE_NOOP("Sayings", "Познал я, что нет для них ничего лучшего, как веселиться и делать доброе в жизни своей."),
    QT_TRANSLATE_NOOP("Sayings", "Ищите добра, а не зла, чтобы вам остаться в живых"),
    //: The full stop missing before the second "Всякое" is a slip.
    QT_TRANSLATE_NOOP("Sayings", "Всякое дерево доброе приносит и плоды добрые, а худое дерево приносит и плоды худые: не может дерево доброе приносить плоды худые, ни дерево худое приносить плоды добрые Всякое дерево, не приносящее плода доброго, срубают и бросают в огонь. Итак по плодам их узнаете их."),
    QT_TRANSLATE_NOOP("Sayings", "Добрый человек из доброго сокровища выносит доброе, а злой человек из злого сокровища выносит злое."),
    QT_TRANSLATE_NOOP("Sayings", "И как хотите, чтобы с вами поступали люди, так и вы поступайте с ними."),
    QT_TRANSLATE_NOOP("Sayings", "Делай добро благочестивому, и получишь воздаяние, и если не от него, то от Всевышнего."),
    QT_TRANSLATE_NOOP("Sayings", "Кто за добро воздает злом, от дома того не отойдет зло."),
    QT_TRANSLATE_NOOP("Sayings", "Коварное сердце не найдет добра, и лукавый язык попадет в беду"),
    QT_TRANSLATE_NOOP("Sayings", "Кто стремится к добру, тот ищет благоволения; а кто ищет зла, к тому оно и приходит."),
};

// The index is not checked, so the -1 that PrevBtnClick and current() can return must be caught
// before calling this.
QString Saying(int index)
{
    // The context "Sayings" has to match the one in the table's marks, or the lookup finds no
    // translation and gives back the Russian text. The lookup runs on each call, so a language
    // change shows the next time a saying is fetched.
    return QCoreApplication::translate("Sayings", Words[index]);
}

// Leaves the history and its pointer alone, so stepping back and forth still works after a reset.
void TSayingsRotation::ResetCounters()
{
    // Also sets the size: ShowNext indexes the counters up to WordsCount - 1, which is why the
    // constructor calls this first.
    ShowCounters.assign(WordsCount, 0);
}

// The counters are kept, so if the first opening drew 5 sayings, the next one draws from the 28
// not yet shown.
int TSayingsRotation::FormShow()
{
    History.clear();
    // With the history empty, -1 equals its last index, so the ShowNext below draws instead of
    // replaying.
    HistoryPointer = -1;
    return ShowNext();
}

int TSayingsRotation::ShowNext()
{
    // The size is cast before the subtraction, so an empty history gives -1 in plain signed
    // arithmetic.
    const int lastIndex = static_cast<int>(History.size()) - 1;
    if (HistoryPointer < lastIndex) {
        // The player stepped back: replay without drawing or counting.
        ++HistoryPointer;
        return History[HistoryPointer];
    }

    // Starts above any real count so that the first counter replaces it. Once all 33 counters are
    // equal, every saying qualifies again.
    int MinShows = std::numeric_limits<std::int32_t>::max();
    for (int i = 0; i < WordsCount; ++i) {
        if (ShowCounters[i] < MinShows)
            MinShows = ShowCounters[i];
    }
    // Rejection sampling keeps every least-shown saying equally likely. At
    // least one in 33 qualifies, so the loop ends quickly.
    int WordsNum;
    // Ends because the minimum was taken from these same counters. With one saying left it takes
    // 33 draws on average, so the shared generator advances by a varying amount.
    do {
        WordsNum = Random(WordsCount);
    } while (ShowCounters[WordsNum] != MinShows);

    // Only a least-shown saying is raised, which keeps the counts within one of each other.
    ++ShowCounters[WordsNum];
    History.push_back(WordsNum);
    HistoryPointer = static_cast<int>(History.size()) - 1;
    return WordsNum;
}

int TSayingsRotation::PrevBtnClick()
{
    // Covers both the first entry and an empty history, and leaves the pointer where it is. With
    // history 4, 20, 7 and the pointer on 7, three calls return 20, 4 and -1; ShowNext then
    // returns 20.
    if (HistoryPointer <= 0)
        return -1;
    --HistoryPointer;
    return History[HistoryPointer];
}
